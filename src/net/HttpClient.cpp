#include "HttpClient.h"

#include "BuildSettings.h"

QString SentaviUserAgent() {
  return QStringLiteral("Mozilla/5.0 (Sentavi; 0.12; +") + QStringLiteral(SENTAVI_CONTACT_ADDRESS) +
         QStringLiteral(")");
}

// Provisional: every fetch fails without an answer until the libcurl client is in.
struct THttpClient::TImpl {
  THttpLimits Limits;
};

THttpClient::THttpClient(THttpLimits Limits) : FImpl(std::make_unique<TImpl>(TImpl{Limits})) {}
THttpClient::~THttpClient() = default;

bool THttpClient::Post(const QString&, const QByteArray&, const QString&, QByteArray& Answer,
                       int& StatusCode) {
  Answer.clear();
  StatusCode = -1;
  return false;
}
