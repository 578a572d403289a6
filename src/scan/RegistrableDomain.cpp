// The registrable domain of a host, by the public suffix list through libpsl.
#include "scan/RegistrableDomain.h"

#include <libpsl.h>

#include <QByteArray>
#include <algorithm>

namespace {

bool IsAddress(QStringView Host) {
  if (Host.contains(u':')) return true;
  return !Host.isEmpty() &&
         std::all_of(Host.begin(), Host.end(), [](QChar C) { return C.isDigit() || C == u'.'; });
}

}  // namespace

void TRegistrableDomain::TFree::operator()(psl_ctx_st* Context) const { psl_free(Context); }

TRegistrableDomain::TRegistrableDomain() : FContext(psl_latest(nullptr)) {
  // psl_latest gives nothing only when neither the system's list nor the built-in one can be
  // read; the built-in context is static and must not be freed, so it is not taken here.
}

TRegistrableDomain::~TRegistrableDomain() = default;

QString TRegistrableDomain::Of(QStringView Host) const {
  if (!FContext || IsAddress(Host)) return Host.toString();
  const QByteArray Name = Host.toUtf8();
  const char* Domain = psl_registrable_domain(FContext.get(), Name.constData());
  if (Domain == nullptr) return Host.toString();
  return QString::fromUtf8(Domain);
}
