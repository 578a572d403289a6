// One request's transfer, run alike by the blocking client and the session, and a scan's cookies.
#include "net/HttpTransfer.h"

#include <algorithm>
#include <vector>

#include "net/RequestHeaders.h"

namespace {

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

// "Set-Cookie: sid=abc; Path=/" -> "sid".
QByteArray CookieNameOf(const char* Line, size_t Length) {
  const QByteArray Value = QByteArray(Line, static_cast<qsizetype>(Length)).mid(11);
  const qsizetype End = Value.indexOf('=');
  return (End < 0 ? Value : Value.left(End)).trimmed();
}

}  // namespace

TCookieJar::TCookieJar() : FShare(curl_share_init()), FKeeper(curl_easy_init()) {
  const bool Ok = FShare != nullptr && FKeeper != nullptr &&
                  curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK &&
                  curl_easy_setopt(FKeeper, CURLOPT_SHARE, FShare) == CURLE_OK &&
                  curl_easy_setopt(FKeeper, CURLOPT_COOKIEFILE, "") == CURLE_OK;
  if (!Ok) {
    if (FKeeper != nullptr) curl_easy_cleanup(FKeeper);
    if (FShare != nullptr) curl_share_cleanup(FShare);
    FKeeper = nullptr;
    FShare = nullptr;
  }
}

TCookieJar::~TCookieJar() {
  if (FKeeper != nullptr) curl_easy_cleanup(FKeeper);
  if (FShare != nullptr) curl_share_cleanup(FShare);
}

void TCookieJar::Bound(const QSet<QByteArray>& NamesSet) {
  curl_slist* List = nullptr;
  if (FKeeper == nullptr || curl_easy_getinfo(FKeeper, CURLINFO_COOKIELIST, &List) != CURLE_OK)
    return;
  struct TCookie {
    QByteArray Line;  // as libcurl writes a cookie file: domain, ..., path, ..., name, value
    QByteArray Key;
    quint64 Age;
  };
  std::vector<TCookie> Cookies;
  bool Dropped = false;
  ++FAnswers;
  for (const curl_slist* Item = List; Item != nullptr; Item = Item->next) {
    const QByteArray Line(Item->data);
    qsizetype Tabs[6];
    qsizetype At = -1;
    int Found = 0;
    for (; Found < 6 && (At = Line.indexOf('\t', At + 1)) >= 0; ++Found) Tabs[Found] = At;
    if (Found < 6) continue;
    const QByteArray Name = Line.mid(Tabs[4] + 1, Tabs[5] - Tabs[4] - 1);
    if (Line.size() - Tabs[4] - 2 > MaxCookieBytes) {
      Dropped = true;
      continue;
    }
    QByteArray Key =
        Line.left(Tabs[0]) + '\t' + Line.mid(Tabs[1] + 1, Tabs[2] - Tabs[1] - 1) + '\t' + Name;
    const auto Known = FAges.constFind(Key);
    const quint64 Age = NamesSet.contains(Name) || Known == FAges.cend() ? FAnswers : *Known;
    Cookies.push_back({Line, std::move(Key), Age});
  }
  curl_slist_free_all(List);
  if (Cookies.size() > static_cast<size_t>(MaxCookies)) {
    std::stable_sort(Cookies.begin(), Cookies.end(),
                     [](const TCookie& A, const TCookie& B) { return A.Age < B.Age; });
    Cookies.erase(Cookies.begin(), Cookies.end() - MaxCookies);
    Dropped = true;
  }
  FAges.clear();
  for (const TCookie& Cookie : Cookies) FAges.insert(Cookie.Key, Cookie.Age);
  if (!Dropped) return;
  // libcurl takes no single cookie away, so the store is filled anew with those kept.
  if (curl_easy_setopt(FKeeper, CURLOPT_COOKIELIST, "ALL") != CURLE_OK) return;
  for (const TCookie& Cookie : Cookies)
    if (curl_easy_setopt(FKeeper, CURLOPT_COOKIELIST, Cookie.Line.constData()) != CURLE_OK) return;
}

THttpTransfer::THttpTransfer(const THttpLimits& Limits, TCookieJar& Jar, int& LastStatus)
    : FLimits(Limits), FJar(Jar), FLastStatus(LastStatus), FHandle(curl_easy_init()) {
  FUsable = FHandle != nullptr && Jar.Get() != nullptr && Configure();
}

THttpTransfer::~THttpTransfer() {
  if (FHandle != nullptr) curl_easy_cleanup(FHandle);
  curl_slist_free_all(FHeaders);
}

bool THttpTransfer::Configure() {
  const QByteArray UserAgent = SentaviUserAgent().toUtf8();
  const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
  const auto Append = [this](const char* Line) {
    curl_slist* Longer = curl_slist_append(FHeaders, Line);
    if (Longer != nullptr) FHeaders = Longer;
    return Longer != nullptr;
  };
  if (!std::all_of(FixedHeaderLines.begin(), FixedHeaderLines.end(), Append)) return false;
  return Ok(curl_easy_setopt(FHandle, CURLOPT_HTTPHEADER, FHeaders)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_PROTOCOLS_STR, "http")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_REDIR_PROTOCOLS_STR, "http")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_FOLLOWLOCATION, 0L)) &&
         // The path goes out as the caller wrote it: "a/../b" is not the page "b".
         Ok(curl_easy_setopt(FHandle, CURLOPT_PATH_AS_IS, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_HTTP_VERSION,
                             static_cast<long>(CURL_HTTP_VERSION_1_0))) &&
         // The program takes no run-time configuration, a proxy from the environment included.
         Ok(curl_easy_setopt(FHandle, CURLOPT_PROXY, "")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(FLimits.ConnectTimeout.count()))) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(FLimits.TotalTimeout.count()))) &&
         // An answer that announces a body over the limit fails at its head, not after it.
         Ok(curl_easy_setopt(FHandle, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(FLimits.MaxBodyBytes))) &&
         // Every fetch opens a connection of its own, so the connect time-out holds for each.
         Ok(curl_easy_setopt(FHandle, CURLOPT_FRESH_CONNECT, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_FORBID_REUSE, 1L)) &&
         // The scan's cookies, in memory only: the empty name starts the cookie engine
         // without a file.
         Ok(curl_easy_setopt(FHandle, CURLOPT_SHARE, FJar.Get())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_COOKIEFILE, "")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_USERAGENT, UserAgent.constData())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_HEADERFUNCTION, &THttpTransfer::OnHeader)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_HEADERDATA, this)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_WRITEFUNCTION, &THttpTransfer::OnBody)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_WRITEDATA, this)) &&
         // The idle rule is ours: libcurl's low-speed limit would also end a slow trickle.
         // libcurl calls this about once a second while no byte arrives, so a fetch that
         // stalls ends up to a second after the idle limit.
         Ok(curl_easy_setopt(FHandle, CURLOPT_XFERINFOFUNCTION, &THttpTransfer::OnProgress)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_XFERINFODATA, this)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_NOPROGRESS, 0L));
}

bool THttpTransfer::Prepare(const QString& Url, const QByteArray& Body, const QString& Referer) {
  const QByteArray UrlBytes = Url.toUtf8();
  // libcurl would end the URL at a NUL and drop what follows a "#": the request would ask for
  // another page than the one meant, so none is sent.
  if (!FUsable || UrlBytes.contains('\0') || UrlBytes.contains('#')) return false;
  const QByteArray RefererBytes = Referer.toUtf8();
  if (curl_easy_setopt(FHandle, CURLOPT_URL, UrlBytes.constData()) != CURLE_OK ||
      curl_easy_setopt(FHandle, CURLOPT_REFERER, RefererBytes.constData()) != CURLE_OK ||
      curl_easy_setopt(FHandle, CURLOPT_POST, 1L) != CURLE_OK ||
      curl_easy_setopt(FHandle, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(Body.size())) != CURLE_OK ||
      curl_easy_setopt(FHandle, CURLOPT_COPYPOSTFIELDS, Body.constData()) != CURLE_OK)
    return false;
  FAnswer.clear();
  FCookiesSet.clear();
  FStatusSeen = false;
  FHeadEnded = false;
  FHasLocation = false;
  FStatus = -1;
  FHeadBytes = 0;
  FLastByte = THttpClock::now();
  return true;
}

size_t THttpTransfer::OnHeader(char* Data, size_t Size, size_t Count, void* Self) {
  auto* Transfer = static_cast<THttpTransfer*>(Self);
  const size_t Length = Size * Count;
  Transfer->FLastByte = THttpClock::now();
  // Before the bound: libcurl may have taken the cookie already.
  if (StartsWithNoCase(Data, Length, "set-cookie:"))
    Transfer->FCookiesSet.insert(CookieNameOf(Data, Length));
  // Trailers come here too, so this bounds everything of an answer but its body.
  Transfer->FHeadBytes += static_cast<qint64>(Length);
  if (Transfer->FHeadBytes > Transfer->FLimits.MaxHeadBytes) return 0;
  if (StartsWithNoCase(Data, Length, "http/")) {
    // A new answer begins (an interim 100 Continue is followed by the real one); only the
    // last answer's Location counts.
    Transfer->FStatus = StatusCodeOf(Data, Length);
    Transfer->FLastStatus = Transfer->FStatus;
    Transfer->FStatusSeen = true;
    Transfer->FHeadEnded = false;
    Transfer->FHasLocation = false;
    // libcurl reads on past every informational answer, but only a 100 Continue announces
    // another: any other 1xx is the server's answer, and not a page.
    if (Transfer->FStatus >= 101 && Transfer->FStatus <= 199) return 0;
  } else if (Length <= 2 && (Length == 0 || Data[0] == '\r' || Data[0] == '\n')) {
    Transfer->FHeadEnded = true;
  } else if (StartsWithNoCase(Data, Length, "location:")) {
    Transfer->FHasLocation = true;
  }
  return Length;
}

size_t THttpTransfer::OnBody(char* Data, size_t Size, size_t Count, void* Self) {
  auto* Transfer = static_cast<THttpTransfer*>(Self);
  const size_t Length = Size * Count;
  Transfer->FLastByte = THttpClock::now();
  if (Transfer->FAnswer.size() + static_cast<qint64>(Length) > Transfer->FLimits.MaxBodyBytes) {
    return 0;  // ends the transfer with a write error; the answer's code stays the one to report
  }
  Transfer->FAnswer.append(Data, static_cast<qsizetype>(Length));
  return Length;
}

int THttpTransfer::OnProgress(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<THttpTransfer*>(Self)->Idle(THttpClock::now()) ? 1 : 0;
}

THttpResult THttpTransfer::Finish(CURLcode Code) {
  bool Garbled = false;
  bool Refused = false;
  if (Code != CURLE_OK && !FStatusSeen) {
    long Sent = 0;
    if (curl_easy_getinfo(FHandle, CURLINFO_REQUEST_SIZE, &Sent) != CURLE_OK) Sent = 0;
    if (Sent > 0 && (Code == CURLE_UNSUPPORTED_PROTOCOL || Code == CURLE_WEIRD_SERVER_REPLY)) {
      // Something came back, but no status line with a number in it.
      FLastStatus = -1;
      Garbled = true;
    }
    // A URL that libcurl will not send (malformed, or not plain HTTP).
    Refused = Sent == 0 && (Code == CURLE_URL_MALFORMAT || Code == CURLE_UNSUPPORTED_PROTOCOL);
  }
  THttpResult Result = Unfinished(THttpResult::NoAnswer);
  if (Refused) {
    Result.Outcome = THttpResult::NotSent;
  } else if (Garbled) {
    Result.Outcome = THttpResult::CutOff;
  } else if (!FStatusSeen) {
    Result.Outcome = THttpResult::NoAnswer;
  } else if (Code != CURLE_OK || !FHeadEnded) {
    // A head that was cut off is an answer not read to its end, whatever libcurl makes of it.
    Result.Outcome = THttpResult::CutOff;
  } else {
    Result.Outcome = THttpResult::Complete;
  }
  Result.Fetched =
      Result.Outcome == THttpResult::Complete && FStatus >= 200 && FStatus <= 299 && !FHasLocation;
  if (Result.Fetched) Result.Body = std::move(FAnswer);
  FAnswer = QByteArray();
  return Result;
}

THttpResult THttpTransfer::Unfinished(THttpResult::TOutcome Outcome) {
  if (!FCookiesSet.isEmpty()) {
    FJar.Bound(FCookiesSet);
    FCookiesSet.clear();
  }
  THttpResult Result;
  Result.Outcome = Outcome;
  // Without a completed answer the code is the last status line this client received: the
  // answer's own when it arrived before the failure, else an earlier fetch's, else -1.
  Result.Status = FLastStatus;
  return Result;
}
