#include "HttpClient.h"

#include <curl/curl.h>

#include "BuildSettings.h"

QString SentaviUserAgent() {
  return QStringLiteral("Mozilla/5.0 (Sentavi; 0.12; +") + QStringLiteral(SENTAVI_CONTACT_ADDRESS) +
         QStringLiteral(")");
}

namespace {

using TClock = std::chrono::steady_clock;

// The one owner of a header list handed to libcurl.
class THeaderList {
 public:
  THeaderList() = default;
  ~THeaderList() { curl_slist_free_all(FList); }
  THeaderList(const THeaderList&) = delete;
  THeaderList& operator=(const THeaderList&) = delete;

  bool Append(const char* Line) {
    curl_slist* Longer = curl_slist_append(FList, Line);
    if (Longer == nullptr) return false;
    FList = Longer;
    return true;
  }
  curl_slist* Get() const { return FList; }

 private:
  curl_slist* FList = nullptr;
};

// "HTTP/1.1 200 OK" -> 200. libcurl hands a status line to the header callback only once it
// has read a valid code from it.
int StatusCodeOf(const char* Line, size_t Length) {
  size_t I = 0;
  while (I < Length && Line[I] != ' ') ++I;
  while (I < Length && Line[I] == ' ') ++I;
  int Code = 0;
  int Digits = 0;
  for (; I < Length && Line[I] >= '0' && Line[I] <= '9' && Digits < 3; ++I, ++Digits)
    Code = Code * 10 + (Line[I] - '0');
  return Digits == 3 ? Code : -1;
}

bool StartsWithNoCase(const char* Text, size_t Length, const char* Prefix) {
  for (size_t I = 0; Prefix[I] != '\0'; ++I) {
    if (I >= Length) return false;
    char C = Text[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != Prefix[I]) return false;
  }
  return true;
}

}  // namespace

struct THttpClient::TImpl {
  THttpLimits Limits;
  // The same on every request; it outlives the handle's last use.
  THeaderList Headers;
  CURL* Handle = nullptr;
  char ErrorText[CURL_ERROR_SIZE] = {};
  bool Usable = false;

  // Lives as long as the client: the code to report for a fetch that gets no status line.
  int LastStatus = -1;

  // One transfer.
  QByteArray* Sink = nullptr;
  bool StatusSeen = false;
  bool Garbled = false;    // an answer came whose head is not HTTP
  bool HeadEnded = false;  // the blank line that closes the answer's head has arrived
  bool HasLocation = false;
  int Status = -1;
  TClock::time_point LastByte;

  explicit TImpl(THttpLimits GivenLimits) : Limits(GivenLimits), Handle(curl_easy_init()) {
    Usable = Handle != nullptr && Configure();
  }
  ~TImpl() {
    // The cookie store goes with the handle: the next scan's client starts without cookies.
    if (Handle != nullptr) curl_easy_cleanup(Handle);
  }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  bool Configure();
  CURLcode Perform(const QByteArray& Url, const QByteArray& Body, const QString& Referer);

  static size_t OnHeader(char* Data, size_t Size, size_t Count, void* Self);
  static size_t OnBody(char* Data, size_t Size, size_t Count, void* Self);
  static int OnProgress(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

bool THttpClient::TImpl::Configure() {
  const QByteArray UserAgent = SentaviUserAgent().toUtf8();
  const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
  // "Expect:" with no value keeps libcurl from asking for a 100 Continue.
  return Headers.Append("Content-Type: application/x-www-form-urlencoded") &&
         Headers.Append("Expect:") &&
         Ok(curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers.Get())) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, ErrorText)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "http")) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS_STR, "http")) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_FOLLOWLOCATION, 0L)) &&
         // The path goes out as the caller wrote it: "a/../b" is not the page "b".
         Ok(curl_easy_setopt(Handle, CURLOPT_PATH_AS_IS, 1L)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_HTTP_VERSION,
                             static_cast<long>(CURL_HTTP_VERSION_1_0))) &&
         // The program takes no run-time configuration, a proxy from the environment included.
         Ok(curl_easy_setopt(Handle, CURLOPT_PROXY, "")) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(Limits.ConnectTimeout.count()))) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(Limits.TotalTimeout.count()))) &&
         // Every fetch opens a connection of its own, so the connect time-out holds for each.
         Ok(curl_easy_setopt(Handle, CURLOPT_FRESH_CONNECT, 1L)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_FORBID_REUSE, 1L)) &&
         // An empty name starts the cookie engine in memory only; it lives with the handle.
         Ok(curl_easy_setopt(Handle, CURLOPT_COOKIEFILE, "")) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_USERAGENT, UserAgent.constData())) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_HEADERFUNCTION, &TImpl::OnHeader)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_HEADERDATA, this)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, &TImpl::OnBody)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_WRITEDATA, this)) &&
         // The idle rule is ours: libcurl's low-speed limit would also end a slow trickle.
         Ok(curl_easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, &TImpl::OnProgress)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_XFERINFODATA, this)) &&
         Ok(curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L));
}

size_t THttpClient::TImpl::OnHeader(char* Data, size_t Size, size_t Count, void* Self) {
  auto* Impl = static_cast<TImpl*>(Self);
  const size_t Length = Size * Count;
  Impl->LastByte = TClock::now();
  if (StartsWithNoCase(Data, Length, "http/")) {
    // A new answer begins (an interim 100 Continue is followed by the real one); only the
    // last answer's Location counts.
    Impl->Status = StatusCodeOf(Data, Length);
    Impl->LastStatus = Impl->Status;
    Impl->StatusSeen = true;
    Impl->HeadEnded = false;
    Impl->HasLocation = false;
    // libcurl reads on past every informational answer, but only a 100 Continue announces
    // another: any other 1xx is the server's answer, and not a page.
    if (Impl->Status >= 101 && Impl->Status <= 199) return 0;
  } else if (Length <= 2 && (Length == 0 || Data[0] == '\r' || Data[0] == '\n')) {
    Impl->HeadEnded = true;
  } else if (StartsWithNoCase(Data, Length, "location:")) {
    Impl->HasLocation = true;
  }
  return Length;
}

size_t THttpClient::TImpl::OnBody(char* Data, size_t Size, size_t Count, void* Self) {
  auto* Impl = static_cast<TImpl*>(Self);
  const size_t Length = Size * Count;
  Impl->LastByte = TClock::now();
  if (Impl->Sink->size() + static_cast<qint64>(Length) > Impl->Limits.MaxBodyBytes) {
    return 0;  // ends the transfer with a write error; the answer's code stays the one to report
  }
  Impl->Sink->append(Data, static_cast<qsizetype>(Length));
  return Length;
}

int THttpClient::TImpl::OnProgress(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* Impl = static_cast<TImpl*>(Self);
  return TClock::now() - Impl->LastByte > Impl->Limits.IdleTimeout ? 1 : 0;
}

// One transfer; CURLE_OK when libcurl completed it. The answer's sorting is the caller's.
CURLcode THttpClient::TImpl::Perform(const QByteArray& Url, const QByteArray& Body,
                                     const QString& Referer) {
  const QByteArray RefererBytes = Referer.toUtf8();
  CURLcode Code = CURLE_OK;
  const auto Ok = [&Code](CURLcode Given) { return (Code = Given) == CURLE_OK; };
  if (!Ok(curl_easy_setopt(Handle, CURLOPT_URL, Url.constData())) ||
      !Ok(curl_easy_setopt(Handle, CURLOPT_REFERER, RefererBytes.constData())) ||
      !Ok(curl_easy_setopt(Handle, CURLOPT_POST, 1L)) ||
      !Ok(curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(Body.size()))) ||
      !Ok(curl_easy_setopt(Handle, CURLOPT_COPYPOSTFIELDS, Body.constData())))
    return Code == CURLE_URL_MALFORMAT ? Code : CURLE_FAILED_INIT;

  ErrorText[0] = '\0';
  Garbled = false;
  StatusSeen = false;
  HeadEnded = false;
  HasLocation = false;
  Status = -1;
  LastByte = TClock::now();
  const CURLcode Result = curl_easy_perform(Handle);

  if (Result == CURLE_OK) return Result;
  if (!StatusSeen && (Result == CURLE_UNSUPPORTED_PROTOCOL || Result == CURLE_WEIRD_SERVER_REPLY)) {
    // Something came back, but no status line with a number in it.
    long Sent = 0;
    if (curl_easy_getinfo(Handle, CURLINFO_REQUEST_SIZE, &Sent) == CURLE_OK && Sent > 0) {
      LastStatus = -1;
      Garbled = true;
    }
  }
  return Result;
}

TCurlGlobal::TCurlGlobal() : FOk(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
TCurlGlobal::~TCurlGlobal() {
  if (FOk) curl_global_cleanup();
}

THttpClient::THttpClient(THttpLimits Limits) : FImpl(std::make_unique<TImpl>(Limits)) {}
THttpClient::~THttpClient() = default;

THttpResult THttpClient::Post(const QString& Url, const QByteArray& Body, const QString& Referer) {
  THttpResult Result;
  const QByteArray UrlBytes = Url.toUtf8();
  // libcurl would end the URL at a NUL and drop what follows a "#": the request would ask for
  // another page than the one meant, so none is sent.
  if (UrlBytes.contains('\0') || UrlBytes.contains('#')) {
    Result.Outcome = THttpResult::NotSent;
    Result.Status = FImpl->LastStatus;
    return Result;
  }
  FImpl->Sink = &Result.Body;
  const CURLcode Code = FImpl->Usable ? FImpl->Perform(UrlBytes, Body, Referer) : CURLE_FAILED_INIT;
  FImpl->Sink = nullptr;
  // Without a completed answer the code is the last status line this client received: the
  // answer's own when it arrived before the failure, else an earlier fetch's, else -1.
  Result.Status = FImpl->LastStatus;
  if (Code == CURLE_URL_MALFORMAT || Code == CURLE_FAILED_INIT) {
    Result.Outcome = THttpResult::NotSent;
  } else if (FImpl->Garbled) {
    Result.Outcome = THttpResult::CutOff;
  } else if (!FImpl->StatusSeen) {
    Result.Outcome = THttpResult::NoAnswer;
  } else if (Code != CURLE_OK || !FImpl->HeadEnded) {
    // A head that was cut off is an answer not read to its end, whatever libcurl makes of it.
    Result.Outcome = THttpResult::CutOff;
  } else {
    Result.Outcome = THttpResult::Complete;
  }
  Result.Fetched = Result.Outcome == THttpResult::Complete && FImpl->Status >= 200 &&
                   FImpl->Status <= 299 && !FImpl->HasLocation;
  if (!Result.Fetched) Result.Body.clear();
  return Result;
}
