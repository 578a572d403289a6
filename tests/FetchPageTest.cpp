// The blocking fetch: answers sorted, the request sent, cookies, the legacy code page, the limits.
#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <optional>

#include "loopback/LoopbackService.h"
#include "net/CodePage.h"
#include "net/FetchPage.h"
#include "net/HttpClient.h"
#include "net/RequestHeaders.h"
#include "support/QtPrinters.h"

namespace {

using namespace std::chrono_literals;

QString UrlOf(const TLoopbackService& Service, const QString& PathAndQuery) {
  return QStringLiteral("http://") + Service.Address() + PathAndQuery;
}

// A port on which nothing listens: one a service had until it stopped.
quint16 ClosedPort() { return TLoopbackService().Port(); }

TCannedAnswer WithStatusLine(const QByteArray& StatusLine) {
  TCannedAnswer Answer;
  Answer.StatusLine = StatusLine;
  return Answer;
}

struct TSortCase {
  const char* Name;
  std::optional<TCannedAnswer> Answer;  // none: the fetch goes to a port where nothing listens
  bool Fetched;
  QString Body;
};

// Each case is fetched by a client whose last fetch got a 203 answer, so a fetch without an
// answer shows as "203", unlike one that got an answer of its own.
TEST(FetchPageTest, SortsAnswersIntoPagesAndStatusCodes) {
  const TSortCase Cases[] = {
      {"PageWithBody", TCannedAnswer::Page("<b>page</b>"), true, "<b>page</b>"},
      {"EmptyPage", TCannedAnswer::Page(""), true, ""},
      {"Redirect", TCannedAnswer::Redirect("/elsewhere"), false, "302"},
      {"OkWithLocation", TCannedAnswer::Page("x").WithHeader("Location", "/elsewhere"), false,
       "200"},
      {"SeeOtherWithoutLocation", TCannedAnswer::Status(303), false, "303"},
      {"NotModified", TCannedAnswer::Status(304), false, "304"},
      {"AuthenticationAsked",
       TCannedAnswer::Status(401).WithHeader("WWW-Authenticate", "Basic realm=\"r\""), false,
       "401"},
      {"ProxyAuthenticationAsked",
       TCannedAnswer::Status(407).WithHeader("Proxy-Authenticate", "Basic realm=\"r\""), false,
       "407"},
      {"NotFound", TCannedAnswer::Status(404), false, "404"},
      {"ServerError", TCannedAnswer::Status(500), false, "500"},
      {"ContinueThenOk",
       TCannedAnswer::Raw(
           "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       true, "ok"},
      {"InformationalOnly", TCannedAnswer::Raw("HTTP/1.0 150 Wait\r\n\r\n"), false, "150"},
      // Only a 100 Continue is passed over; any other 1xx is the answer, and a failed one.
      {"ProcessingThenOk",
       TCannedAnswer::Raw(
           "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       false, "102"},
      {"EarlyHintsThenOk",
       TCannedAnswer::Raw("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n"
                          "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       false, "103"},
      // The head of the answer never ends, so the answer was not read to its end.
      {"CutOffInTheHead", TCannedAnswer::Raw("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n"), false,
       "200"},
      {"CutOffAfterTheStatusLine", TCannedAnswer::Raw("HTTP/1.0 200 OK\r\n"), false, "200"},
      {"CodeNotANumber", WithStatusLine("HTTP/1.0 abc OK"), false, "-1"},
      {"NoStatusLineAtAll", TCannedAnswer::Raw("<html>no head</html>"), false, "-1"},
      {"ShortBody", TCannedAnswer::Page("0123456789").WithFault(TCannedAnswer::ShortBody), false,
       "200"},
      {"ResetMidBody", TCannedAnswer::Page("0123456789").WithFault(TCannedAnswer::ResetMidBody),
       false, "200"},
      {"ConnectionRefused", std::nullopt, false, "203"},
      {"Silent", TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent), false, "203"},
      {"CloseBeforeStatusLine",
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine), false, "203"},
  };
  TLoopbackService Service;
  Service.Serve("/warm", TCannedAnswer::Status(203));
  const quint16 Closed = ClosedPort();
  THttpLimits Limits;
  Limits.IdleTimeout = 300ms;
  for (const TSortCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Path =
        QStringLiteral("/case/") + QLatin1String(Case.Name) + QStringLiteral("?a=1");
    if (Case.Answer) Service.Serve(Path.toLatin1(), *Case.Answer);
    THttpClient Http(Limits);
    QString Body;
    ASSERT_TRUE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/warm"))));
    Body = QStringLiteral("stale");
    const QString Url =
        Case.Answer ? UrlOf(Service, Path) : QStringLiteral("http://127.0.0.1:%1/").arg(Closed);
    EXPECT_EQ(FetchPage(Body, Http, Url), Case.Fetched);
    EXPECT_EQ(Body, Case.Body);
  }
  EXPECT_EQ(Service.RequestCount("/elsewhere"), 0);
}

TEST(FetchPageTest, SendsAnEmptyFormPostOnAFreshConnectionWithTheScansCookies) {
  TLoopbackService Service;
  // Both answers invite the client to keep the connection; it must not.
  TCannedAnswer First = TCannedAnswer::Page("one").WithHeader("Set-Cookie", "sid=abc; Path=/");
  First.Headers.emplaceBack("Connection", "keep-alive");
  Service.Serve("/pims/main.asp?urlstr=&tid=7", First);
  Service.Serve("/other?x=1", TCannedAnswer::Page("two").WithHeader("Connection", "keep-alive"));

  THttpClient Http;
  QString Body;
  const QString Url = UrlOf(Service, QStringLiteral("/pims/main.asp?urlstr=&tid=7"));
  ASSERT_TRUE(FetchPage(Body, Http, Url));
  ASSERT_TRUE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/other?x=1"))));
  ASSERT_TRUE(FetchPage(Body, Http, Url, {}, QStringLiteral("http://referer.example/r")));

  const auto Requests = Service.Requests();
  ASSERT_EQ(Requests.size(), 3u);
  const TRecordedRequest& Request = Requests[0];
  EXPECT_EQ(Request.Method, "POST");
  EXPECT_EQ(Request.Target, "/pims/main.asp?urlstr=&tid=7");
  EXPECT_EQ(Request.Version, "HTTP/1.0");
  EXPECT_EQ(Request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(Request.Header("Content-Length"), "0");
  EXPECT_EQ(Request.Body, "");
  EXPECT_EQ(Request.Header("Referer"), Url.toUtf8());
  EXPECT_EQ(Request.Header("User-Agent"), SentaviUserAgent().toUtf8());
  EXPECT_TRUE(Request.Header("User-Agent").startsWith("Mozilla/5.0 (Sentavi; 0.12; +"));
  EXPECT_TRUE(Request.Header("User-Agent").endsWith(")"));
  EXPECT_EQ(Request.Header("Expect"), "");
  EXPECT_EQ(Request.Header("Cookie"), "");
  EXPECT_EQ(Requests[1].Header("Cookie"), "sid=abc");
  EXPECT_EQ(Requests[1].Header("Referer"), UrlOf(Service, QStringLiteral("/other?x=1")).toUtf8());
  EXPECT_EQ(Requests[2].Header("Referer"), "http://referer.example/r");
  EXPECT_EQ(Requests[2].Header("Cookie"), "sid=abc");
  EXPECT_EQ(Requests[0].Connection, 1);
  EXPECT_EQ(Requests[1].Connection, 2);
  EXPECT_EQ(Requests[2].Connection, 3);

  // Form data, where a caller gives some, goes out in the code page.
  ASSERT_TRUE(FetchPage(Body, Http, Url, QStringLiteral("q=한")));
  EXPECT_EQ(Service.Requests().back().Body, "q=\xC7\xD1");
  EXPECT_EQ(Service.Requests().back().Header("Content-Length"), "4");

  // A new client is a new scan: no cookies carried over.
  THttpClient Next;
  ASSERT_TRUE(FetchPage(Body, Next, Url));
  EXPECT_EQ(Service.Requests().back().Header("Cookie"), "");
}

TEST(FetchPageTest, AFetchWithoutAnswerReportsTheLastStatusLineOfItsClient) {
  TLoopbackService Service;
  const QString Unreachable = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
  QString Body;
  {
    THttpClient Http;
    EXPECT_FALSE(FetchPage(Body, Http, Unreachable));
    EXPECT_EQ(Body, "-1");
    Service.ServePage("/page", "page");
    ASSERT_TRUE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/page"))));
    EXPECT_FALSE(FetchPage(Body, Http, Unreachable));
    EXPECT_EQ(Body, "200");
    EXPECT_FALSE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/missing"))));
    EXPECT_EQ(Body, "404");
    EXPECT_FALSE(FetchPage(Body, Http, Unreachable));
    EXPECT_EQ(Body, "404");
  }
  THttpClient Next;
  EXPECT_FALSE(FetchPage(Body, Next, Unreachable));
  EXPECT_EQ(Body, "-1");
}

struct TDecodeCase {
  const char* Name;
  QByteArray Bytes;
  QString Text;
};

TEST(FetchPageTest, DecodesTheLegacyKoreanCodePage) {
  const TDecodeCase Cases[] = {
      {"Ascii", "<p>plain</p>", QStringLiteral("<p>plain</p>")},
      {"Hangul", "<p>\xC7\xD1\xB1\xDB</p>", QStringLiteral("<p>한글</p>")},
      {"ExtendedHangul", "\x81\x41", QStringLiteral("갂")},
      {"InvalidByte",
       "a\x80"
       "b\xFF",
       QStringLiteral("a\uFFFDb\uFFFD")},
      {"AsciiAfterLeadByte",
       "\xC7"
       "A\xC7\xD1",
       QStringLiteral("\uFFFDA한")},
      {"CutOffAtEnd", "\xC7\xD1\xC7", QStringLiteral("한\uFFFD")},
      {"Empty", "", QString()},
      {"LongerThanTheConverterWorksAtOnce",
       QByteArray("\xC7\xD1").repeated(5000) + "\x80" + QByteArray("\xB1\xDB").repeated(5000),
       QStringLiteral("한").repeated(5000) + QStringLiteral("\uFFFD") +
           QStringLiteral("글").repeated(5000)},
  };
  TAnsiDecoder Decoder;  // one decoder for all cases: nothing of one text carries into the next
  for (const TDecodeCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(DecodeAnsi(Case.Bytes), Case.Text);
    EXPECT_EQ(Decoder.Decode(Case.Bytes), Case.Text);
  }
  EXPECT_EQ(EncodeAnsi(QStringLiteral("a한글")), "a\xC7\xD1\xB1\xDB");
  EXPECT_EQ(EncodeAnsi(QStringLiteral("x\U0001F600y")), "x?y");

  // A page with bytes the code page does not have still arrives.
  TLoopbackService Service;
  Service.ServePage("/", "\xC7\xD1\x80\xB1\xDB");
  THttpClient Http;
  QString Body;
  EXPECT_TRUE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/"))));
  EXPECT_EQ(Body, QStringLiteral("한\uFFFD글"));
}

struct TLimitCase {
  const char* Name;
  THttpLimits Limits;
  TCannedAnswer Answer;
  bool Fetched;
  QString Body;  // for a fetched page, its length
};

THttpLimits Lowered(std::chrono::milliseconds Idle, std::chrono::milliseconds Total,
                    qint64 MaxBody) {
  THttpLimits Limits;
  Limits.IdleTimeout = Idle;
  Limits.TotalTimeout = Total;
  Limits.MaxBodyBytes = MaxBody;
  return Limits;
}

TCannedAnswer Trickled(const QByteArray& Body, std::chrono::milliseconds Delay) {
  return TCannedAnswer::Page(Body).WithFault(TCannedAnswer::Trickle, Delay);
}

// A chunked answer of one chunk "ok" whose trailers follow.
const QByteArray ChunkedHead =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";

// A server that stalls, or floods, fails the fetch; one that keeps sending slowly does not.
TEST(FetchPageTest, EndsAFetchThatStallsRunsTooLongOrGrowsTooLarge) {
  const QByteArray Kilobyte(1000, 'k');
  const TLimitCase Cases[] = {
      {"TrickleOutlastingTheIdleLimit", Lowered(800ms, 60s, 1000),
       Trickled(QByteArray(120, 't'), 10ms), true, "120"},
      {"SilentPastTheIdleLimit", Lowered(300ms, 60s, 1000),
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent), false, "-1"},
      {"SilentPastTheTotalLimit", Lowered(60s, 300ms, 1000),
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent), false, "-1"},
      // The status line arrives well within the limit, so the answer's own code is reported.
      {"TricklePastTheTotalLimit", Lowered(60s, 600ms, 1000), Trickled(QByteArray(200, 't'), 10ms),
       false, "200"},
      {"BodyAtTheLimit", Lowered(60s, 60s, 1000), TCannedAnswer::Page(Kilobyte), true, "1000"},
      {"BodyOverTheLimit", Lowered(60s, 60s, 999), TCannedAnswer::Page(Kilobyte), false, "200"},
      // Announced as too large: it fails at its head, whatever follows.
      {"BodyAnnouncedOverTheLimit", Lowered(60s, 60s, 999),
       TCannedAnswer::Page(Kilobyte).WithFault(TCannedAnswer::ShortBody), false, "200"},
      // Trailers count with the head lines against a limit of their own (libcurl bounds the
      // head alone).
      {"TrailersWithinTheHeadLimit", Lowered(60s, 60s, 1000),
       TCannedAnswer::Raw(ChunkedHead + "X-Trailer: a\r\nX-Trailer: b\r\n\r\n"), true, "2"},
      {"TrailersPastTheHeadLimit", Lowered(60s, 60s, 1000),
       TCannedAnswer::Raw(
           ChunkedHead + QByteArray("X-Trailer: " + QByteArray(1000, 't') + "\r\n").repeated(1100) +
           "\r\n"),
       false, "200"},

  };
  TLoopbackService Service;
  for (const TLimitCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QByteArray Path = QByteArray("/") + Case.Name;
    Service.Serve(Path, Case.Answer);
    THttpClient Http(Case.Limits);
    QString Body;
    EXPECT_EQ(FetchPage(Body, Http, UrlOf(Service, QString::fromLatin1(Path))), Case.Fetched);
    EXPECT_EQ(Case.Fetched ? QString::number(Body.size()) : Body, Case.Body);
  }
}

}  // namespace

// A server that sets 49 new cookies in every answer besides its session cookie, set again each
// time (libcurl takes 50 of an answer), and in the first answer one cookie of 5 KB.
TEST(FetchPageTest, KeepsTheNewestHundredCookiesOfAScan) {
  TLoopbackService Service;
  std::atomic<int> Answers{0};
  Service.SetHandler([&Answers](const TRecordedRequest&) -> std::optional<TCannedAnswer> {
    const int Answer = Answers++;
    TCannedAnswer Page = TCannedAnswer::Page("page").WithHeader("Set-Cookie", "sid=s1; Path=/");
    if (Answer == 0) Page = Page.WithHeader("Set-Cookie", "big=" + QByteArray(5000, 'b'));
    for (int I = 0; I < 49; ++I)
      Page = Page.WithHeader("Set-Cookie", "c" + QByteArray::number(Answer * 49 + I) + "=v");
    return Page;
  });
  THttpClient Http;
  QString Body;
  for (int I = 0; I < 10; ++I)
    ASSERT_TRUE(FetchPage(Body, Http, UrlOf(Service, QStringLiteral("/p?i=%1").arg(I))));

  const QByteArray Cookie = Service.Requests().back().Header("Cookie");
  QSet<QByteArray> Sent;
  for (const QByteArray& Pair : Cookie.split(';')) Sent.insert(Pair.trimmed());
  EXPECT_LE(Sent.size(), 100);
  EXPECT_TRUE(Sent.contains("sid=s1"));
  EXPECT_FALSE(Cookie.contains("big="));
  // The answer before the last set c392 to c440; the first answers' cookies have gone.
  for (int I = 392; I <= 440; ++I) EXPECT_TRUE(Sent.contains("c" + QByteArray::number(I) + "=v"));
  EXPECT_FALSE(Sent.contains("c0=v"));
}

// A URL that cannot go out as the caller wrote it is not sent at all; one that can goes out
// character for character.
TEST(FetchPageTest, SendsAUrlWholeOrNotAtAll) {
  TLoopbackService Service;
  const QString Base = UrlOf(Service, QString());
  const QString Unsent[] = {
      Base + QStringLiteral("/a") + QChar(0) + QStringLiteral("b"),
      Base + QStringLiteral("/a#b"),
      Base + QStringLiteral("/a b"),
      QStringLiteral("ftp://") + Service.Address() + QStringLiteral("/a"),
  };
  THttpClient Http;
  for (const QString& Url : Unsent) {
    SCOPED_TRACE(Url.toStdString());
    const TPageResult Page = FetchPageResult(Http, Url);
    EXPECT_EQ(Page.Outcome, THttpResult::NotSent);
    EXPECT_FALSE(Page.Fetched);
    EXPECT_EQ(Page.Text, "-1");
  }
  EXPECT_TRUE(Service.Requests().empty());

  const QByteArray AsTyped[] = {"/a/../b", "/./c?d=../e", "/f/%2e%2e/g"};
  for (const QByteArray& Target : AsTyped) {
    FetchPageResult(Http, Base + QString::fromLatin1(Target));
    EXPECT_EQ(Service.RequestTargets().back(), Target);
  }
}
