// The session: answers and requests as the blocking client's, transfers at once, aborts, order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "loopback/LoopbackService.h"
#include "net/FetchPage.h"
#include "net/HttpClient.h"
#include "net/HttpPool.h"
#include "net/HttpSession.h"
#include "net/RequestHeaders.h"
#include "support/QtPrinters.h"

namespace {

using namespace std::chrono_literals;

QString UrlOf(const TLoopbackService& Service, const QString& PathAndQuery) {
  return QStringLiteral("http://") + Service.Address() + PathAndQuery;
}

// Runs the event loop until Done holds or 10 s have passed; true when it holds. The loop
// sleeps until an event comes; a short timer looks at Done again for what changes on a
// service thread, which posts no event.
bool WaitUntil(const std::function<bool()>& Done) {
  // Asked first, so that a condition that already holds returns without letting any event run.
  if (Done()) return true;
  QEventLoop Loop;
  QTimer Look;
  QObject::connect(&Look, &QTimer::timeout, &Loop, [&] {
    if (Done()) Loop.quit();
  });
  Look.start(5ms);
  // Loop is the timer's context object, so a wait that ends early takes this shot with it;
  // otherwise it would fire later on a loop that is gone.
  QTimer::singleShot(10s, &Loop, &QEventLoop::quit);
  Loop.exec();
  // Asked once more because the loop quits the same way on success and on timeout.
  return Done();
}

// Awaits one fetch and keeps its page where the test can see it.
QCoro::Task<> Record(THttpSession& Session, QString Url, std::optional<TPageResult>& Page) {
  // Session and Page are references and must live until the fetch ends, while Url lives in the
  // coroutine's own frame. Page stays empty until then, so has_value() tells that the fetch is
  // over, whether or not it succeeded.
  Page = co_await FetchPageAsync(Session, std::move(Url));
}

THttpLimits ShortIdle() {
  THttpLimits Limits;
  Limits.IdleTimeout = 300ms;
  return Limits;
}

// Text is the page itself when Fetched is true, and otherwise the status code in digits, or "-1"
// when no status line came.
struct TAsyncCase {
  const char* Name;
  TCannedAnswer Answer;
  THttpResult::TOutcome Outcome;
  bool Fetched;
  QString Text;
};

// The answers are sorted as the blocking fetch sorts them (FetchPageTest has the full table),
// but each request is judged by its own answer: after a 203 answer in the same session, a fetch
// that got no status line still shows none ("-1").
TEST(HttpSessionTest, SortsAnswersAsTheBlockingFetchDoes) {
  // Complete speaks of the transfer, not of success: a 404 arrives whole and is still not fetched.
  // A body broken off after its 200 line keeps the text "200" but counts as CutOff. Without a
  // status line, bytes that are no HTTP head give CutOff, and no bytes at all give NoAnswer.
  const TAsyncCase Cases[] = {
      {"Page", TCannedAnswer::Page("<b>page</b>"), THttpResult::Complete, true, "<b>page</b>"},
      {"Redirect", TCannedAnswer::Redirect("/elsewhere"), THttpResult::Complete, false, "302"},
      {"NotFound", TCannedAnswer::Status(404), THttpResult::Complete, false, "404"},
      {"ServerError", TCannedAnswer::Status(500), THttpResult::Complete, false, "500"},
      {"ContinueThenOk",
       TCannedAnswer::Raw(
           "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       THttpResult::Complete, true, "ok"},
      {"EarlyHints", TCannedAnswer::Raw("HTTP/1.1 103 Early Hints\r\n\r\n"), THttpResult::CutOff,
       false, "103"},
      {"CutOffInTheHead", TCannedAnswer::Raw("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n"),
       THttpResult::CutOff, false, "200"},
      {"NoStatusLine", TCannedAnswer::Raw("<html>no head</html>"), THttpResult::CutOff, false,
       "-1"},
      {"ResetMidBody", TCannedAnswer::Page("0123456789").WithFault(TCannedAnswer::ResetMidBody),
       THttpResult::CutOff, false, "200"},
      {"Silent", TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent), THttpResult::NoAnswer,
       false, "-1"},
      {"CloseBeforeStatusLine",
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine),
       THttpResult::NoAnswer, false, "-1"},
  };
  TLoopbackService Service;
  Service.Serve("/warm", TCannedAnswer::Status(203));
  for (const TAsyncCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Path = QStringLiteral("/case/") + QLatin1String(Case.Name);
    Service.Serve(Path.toLatin1(), Case.Answer);
    // A new session for each case, warmed by the 203 answer, so that a status left over from the
    // request before would show as "203" where "-1" is expected.
    THttpSession Session(ShortIdle());
    QCoro::waitFor(FetchPageAsync(Session, UrlOf(Service, QStringLiteral("/warm"))));
    const TPageResult Page = QCoro::waitFor(FetchPageAsync(Session, UrlOf(Service, Path)));
    EXPECT_EQ(Page.Outcome, Case.Outcome);
    EXPECT_EQ(Page.Fetched, Case.Fetched);
    EXPECT_EQ(Page.Text, Case.Text);
  }
  // The 302 is reported as it stands, and its target is not asked for.
  EXPECT_EQ(Service.RequestCount("/elsewhere"), 0);

  THttpSession Session;
  // A URL with a fragment is refused before anything goes out: not even the part before the #
  // reaches the service.
  const TPageResult Unsent = QCoro::waitFor(FetchPageAsync(Session, UrlOf(Service, "/a#b")));
  EXPECT_EQ(Unsent.Outcome, THttpResult::NotSent);
  EXPECT_EQ(Service.RequestCount("/a"), 0);
}

// The first answer sets a cookie, which the second request must send back from the same session
// and the third, from another session, must not. Only the recorded requests matter here, so two of
// the paths need no page.
TEST(HttpSessionTest, SendsEachRequestInTheBlockingClientsForm) {
  TLoopbackService Service;
  Service.Serve("/first", TCannedAnswer::Page("one").WithHeader("Set-Cookie", "sid=abc; Path=/"));
  THttpSession Session;
  THttpSession Other;
  QCoro::waitFor(FetchPageAsync(Session, UrlOf(Service, QStringLiteral("/first"))));
  QCoro::waitFor(FetchPageAsync(Session, UrlOf(Service, QStringLiteral("/second"))));
  QCoro::waitFor(FetchPageAsync(Other, UrlOf(Service, QStringLiteral("/third"))));
  const auto Requests = Service.Requests();
  ASSERT_EQ(Requests.size(), 3u);
  EXPECT_EQ(Requests[0].Method, "POST");
  EXPECT_EQ(Requests[0].Version, "HTTP/1.0");
  EXPECT_EQ(Requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(Requests[0].Header("Content-Length"), "0");
  EXPECT_EQ(Requests[0].Header("User-Agent"), SentaviUserAgent().toUtf8());
  EXPECT_EQ(Requests[0].Header("Referer"), UrlOf(Service, QStringLiteral("/first")).toUtf8());
  EXPECT_EQ(Requests[0].Header("Cookie"), "");
  EXPECT_EQ(Requests[1].Header("Cookie"), "sid=abc");
  EXPECT_EQ(Requests[2].Header("Cookie"), "");  // another session, another scan
  // The service keeps a connection open after an answer of known length, so differing numbers mean
  // that the client opened a new one for its second request.
  EXPECT_NE(Requests[0].Connection, Requests[1].Connection);
}

// A request as it arrived: its request line, its header lines in their order, and its body.
QByteArray RequestText(const TRecordedRequest& Request) {
  QByteArray Text = Request.Method + ' ' + Request.Target + ' ' + Request.Version + "\r\n";
  for (const auto& [Name, Value] : Request.Headers) Text += Name + ": " + Value + "\r\n";
  return Text + "\r\n" + Request.Body;
}

// The session and the blocking client send a scan's requests alike, byte for byte: the request
// line, every header (the cookie an earlier answer set among them) in the same order, and the
// body, also with post data and a referer of the caller's.
TEST(HttpSessionTest, SendsTheSameRequestsAsTheBlockingClient) {
  TLoopbackService Service;
  Service.Serve("/first?tid=1", TCannedAnswer::Page("one").WithHeader("Set-Cookie", "sid=abc"));
  Service.ServePage("/second", "two");
  const QString First = UrlOf(Service, QStringLiteral("/first?tid=1"));
  const QString Second = UrlOf(Service, QStringLiteral("/second"));
  const QString PostData = QStringLiteral("q=\uD55C");
  const QString Referer = QStringLiteral("http://referer.example/r");
  {
    THttpClient Http;
    QString Body;
    ASSERT_TRUE(FetchPage(Body, Http, First));
    ASSERT_TRUE(FetchPage(Body, Http, Second));
    ASSERT_TRUE(FetchPage(Body, Http, Second, PostData, Referer));
  }
  THttpSession Session;
  EXPECT_TRUE(QCoro::waitFor(FetchPageAsync(Session, First)).Fetched);
  EXPECT_TRUE(QCoro::waitFor(FetchPageAsync(Session, Second)).Fetched);
  EXPECT_TRUE(QCoro::waitFor(FetchPageAsync(Session, Second, PostData, Referer)).Fetched);

  const auto Requests = Service.Requests();
  ASSERT_EQ(Requests.size(), 6u);
  for (std::size_t I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(RequestText(Requests[I + 3]), RequestText(Requests[I]));
  }
  EXPECT_EQ(Requests[4].Header("Cookie"), "sid=abc");
  EXPECT_EQ(Requests[5].Header("Referer"), Referer.toUtf8());
}

// Holds every answer until Count requests are waiting for one (or a bound has passed).
struct TGate {
  std::mutex Mutex;
  std::condition_variable Arrived;
  int Waiting = 0;
  int Count;
  explicit TGate(int GivenCount) : Count(GivenCount) {}
  std::optional<TCannedAnswer> Pass(const TRecordedRequest&) {
    std::unique_lock Lock(Mutex);
    ++Waiting;
    Arrived.notify_all();
    // Waiting only grows: with a Count of 6, the first six requests release one another and the
    // other eight of the 14 pass straight through. If fewer arrive, the 2 s bound lets the answers
    // go, so the test fails on its figures instead of hanging.
    Arrived.wait_for(Lock, 2s, [this] { return Waiting >= Count; });
    // No answer of the gate's own, so the service falls back to its page.
    return std::nullopt;
  }
};

TEST(HttpSessionTest, RunsAtMostTheLimitAtOnceAndTheRestInOrder) {
  for (const int Limit : {1, 6}) {
    SCOPED_TRACE(Limit);
    TLoopbackService Service;
    Service.SetFallback(TCannedAnswer::Page("p"));
    TGate Gate(Limit);
    Service.SetHandler([&Gate](const TRecordedRequest& Request) { return Gate.Pass(Request); });
    THttpSession Session({}, Limit);
    std::vector<std::optional<TPageResult>> Pages(14);
    std::vector<QCoro::Task<>> Tasks;
    for (size_t I = 0; I < Pages.size(); ++I)
      Tasks.push_back(Record(Session, UrlOf(Service, QStringLiteral("/p?i=%1").arg(I)), Pages[I]));
    // The tasks have already run up to their first wait, so this looks at the session with its
    // queue full.
    EXPECT_LE(Session.Running(), Limit);
    ASSERT_TRUE(WaitUntil([&] {
      return std::all_of(Pages.begin(), Pages.end(), [](auto& P) { return P.has_value(); });
    }));
    for (const auto& Page : Pages) EXPECT_TRUE(Page->Fetched);
    // Equality, not just a bound: the gate holds the first answers back until Limit requests are
    // in, so a session that left slots unused would fail too.
    EXPECT_EQ(Session.MostRunningAtOnce(), Limit);
    // Only with a single slot is the order of arrival certain; six parallel connections may reach
    // the service in any order.
    if (Limit == 1) {
      QList<QByteArray> Expected;
      for (size_t I = 0; I < Pages.size(); ++I) Expected << "/p?i=" + QByteArray::number(I);
      EXPECT_EQ(Service.RequestTargets(), Expected);
    }
  }
}

TEST(HttpSessionTest, AbortAllEndsRunningAndWaitingRequestsAtOnce) {
  TLoopbackService Service;
  Service.SetFallback(TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent));
  // Two slots for three fetches, so the abort meets two running requests and one waiting.
  THttpSession Session({}, 2);
  std::vector<std::optional<TPageResult>> Pages(3);
  std::vector<QCoro::Task<>> Tasks;
  for (size_t I = 0; I < Pages.size(); ++I)
    Tasks.push_back(Record(Session, UrlOf(Service, QStringLiteral("/s?i=%1").arg(I)), Pages[I]));
  ASSERT_TRUE(WaitUntil([&] { return Service.Requests().size() == 2; }));

  // The event loop keeps running while the fetches stall.
  bool Ticked = false;
  QTimer::singleShot(10ms, [&Ticked] { Ticked = true; });
  ASSERT_TRUE(WaitUntil([&] { return Ticked; }));

  Session.AbortAll();
  // No event loop runs between the abort and these checks, so AbortAll has to resume the awaiting
  // coroutines before it returns.
  for (const auto& Page : Pages) {
    ASSERT_TRUE(Page.has_value());
    EXPECT_EQ(Page->Outcome, THttpResult::Aborted);
    EXPECT_FALSE(Page->Fetched);
  }
  EXPECT_EQ(Session.Running(), 0);
  EXPECT_EQ(Session.Waiting(), 0);
  // Gives a request started by mistake the chance to go out before the count is taken.
  QCoreApplication::processEvents();
  EXPECT_EQ(Service.Requests().size(), 2u);
}

// A coroutine awaiting a fetch when its session goes resumes with Aborted; one that posts again
// from there ends at once too.
QCoro::Task<> FetchTwice(THttpSession& Session, QString Url, std::vector<THttpResult>& Results) {
  Results.push_back(co_await Session.Post(Url, {}, Url));
  Results.push_back(co_await Session.Post(Url, {}, Url));
}

TEST(HttpSessionTest, DestroyingTheSessionResumesEveryAwaiter) {
  TLoopbackService Service;
  Service.SetFallback(TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent));
  std::vector<THttpResult> Results;
  // With one slot, /a is in flight and /b still queued when the session goes. Each coroutine then
  // adds two results, one for the request given up and one for its post during the destruction,
  // which makes four.
  auto Session = std::make_unique<THttpSession>(THttpLimits{}, 1);
  QCoro::Task<> Running = FetchTwice(*Session, UrlOf(Service, QStringLiteral("/a")), Results);
  QCoro::Task<> Queued = FetchTwice(*Session, UrlOf(Service, QStringLiteral("/b")), Results);
  ASSERT_TRUE(WaitUntil([&] { return Service.Requests().size() == 1; }));
  Session.reset();
  EXPECT_TRUE(Running.isReady());
  EXPECT_TRUE(Queued.isReady());
  ASSERT_EQ(Results.size(), 4u);
  for (const THttpResult& Result : Results) EXPECT_EQ(Result.Outcome, THttpResult::Aborted);
}

}  // namespace

// Each transfer is judged by its own answer: one that gets no status line reports none, though
// another transfer's status line arrived meanwhile.
TEST(HttpSessionTest, ARequestWithoutAnAnswerTakesNoOtherRequestsStatus) {
  TLoopbackService Service;
  // 400 bytes at 2 ms each take at least 800 ms, yet no single gap comes near the 300 ms idle
  // limit. The silent request therefore times out while this one, its status line long received,
  // is still running.
  Service.Serve("/slow",
                TCannedAnswer::Page(QByteArray(400, 'x')).WithFault(TCannedAnswer::Trickle, 2ms));
  Service.Serve("/silent", TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent));
  THttpSession Session(ShortIdle(), 2);
  std::optional<TPageResult> Slow;
  std::optional<TPageResult> Silent;
  const QCoro::Task<> SlowTask = Record(Session, UrlOf(Service, QStringLiteral("/slow")), Slow);
  const QCoro::Task<> SilentTask =
      Record(Session, UrlOf(Service, QStringLiteral("/silent")), Silent);
  ASSERT_TRUE(WaitUntil([&] { return Slow.has_value() && Silent.has_value(); }));
  EXPECT_TRUE(Slow->Fetched);
  EXPECT_EQ(Silent->Outcome, THttpResult::NoAnswer);
  EXPECT_EQ(Silent->Status, -1);
  EXPECT_EQ(Silent->Text, QStringLiteral("-1"));
}

// Giving up one group of requests leaves the others running, and moves the waiting ones up.
TEST(HttpSessionTest, AbortGroupEndsThatGroupAlone) {
  TLoopbackService Service;
  Service.Serve("/stall", TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent));
  Service.ServePage("/page", "p");
  // Two slots go to the first two stalled requests, so the third and the page of group 2 wait.
  // Aborting group 1 must end all three of its requests and hand a freed slot to the page.
  THttpSession Session({}, 2);
  std::vector<std::optional<THttpResult>> Results(4);
  // A coroutine lambda keeps its captures in the lambda object, not in the coroutine's frame, so
  // Post has to stay alive as long as the tasks it started. It is declared before Tasks for that
  // reason.
  auto Post = [&Session](QString Url, int Group,
                         std::optional<THttpResult>& Result) -> QCoro::Task<> {
    Result = co_await Session.Post(Url, {}, Url, {.Group = Group});
  };
  std::vector<QCoro::Task<>> Tasks;
  Tasks.push_back(Post(UrlOf(Service, QStringLiteral("/stall")), 1, Results[0]));
  Tasks.push_back(Post(UrlOf(Service, QStringLiteral("/stall")), 1, Results[1]));
  Tasks.push_back(Post(UrlOf(Service, QStringLiteral("/stall")), 1, Results[2]));
  Tasks.push_back(Post(UrlOf(Service, QStringLiteral("/page")), 2, Results[3]));
  ASSERT_TRUE(WaitUntil([&] { return Service.Requests().size() == 2; }));
  Session.AbortGroup(1);
  for (int I = 0; I < 3; ++I) {
    ASSERT_TRUE(Results[I].has_value()) << I;
    EXPECT_EQ(Results[I]->Outcome, THttpResult::Aborted) << I;
  }
  ASSERT_TRUE(WaitUntil([&] { return Results[3].has_value(); }));
  EXPECT_TRUE(Results[3]->Fetched);
  // Two, not three: the third request was given up while waiting and was never sent.
  EXPECT_EQ(Service.RequestCount("/stall"), 2);
}

// Waiting view pages go behind every other waiting request; among equals, first come first
// served.
TEST(HttpSessionTest, ViewPagesWaitBehindTheOthers) {
  TLoopbackService Service;
  Service.SetFallback(TCannedAnswer::Page("p"));
  // With one slot, /view1 starts at once because nothing else has been posted yet. The other four
  // queue up behind it, and both lists then overtake /view2, although that was posted before them.
  THttpSession Session({}, 1);
  std::vector<std::optional<THttpResult>> Results(5);
  auto Post = [&Session](QString Url, bool View,
                         std::optional<THttpResult>& Result) -> QCoro::Task<> {
    Result = co_await Session.Post(Url, {}, Url, {.View = View});
  };
  std::vector<QCoro::Task<>> Tasks;
  const std::pair<const char*, bool> Requests[] = {
      {"/view1", true}, {"/view2", true}, {"/list1", false}, {"/view3", true}, {"/list2", false}};
  for (size_t I = 0; I < std::size(Requests); ++I)
    Tasks.push_back(Post(UrlOf(Service, QString::fromLatin1(Requests[I].first)), Requests[I].second,
                         Results[I]));
  ASSERT_TRUE(WaitUntil([&] {
    return std::all_of(Results.begin(), Results.end(), [](auto& R) { return R.has_value(); });
  }));
  EXPECT_EQ(Service.RequestTargets(),
            QList<QByteArray>({"/view1", "/list1", "/list2", "/view2", "/view3"}));
}

// Sessions on one pool share its budget: never more transfers at once than the pool allows,
// nor more of one session than its own limit, the waiting ones served in the order they came
// whichever session asked. Each keeps its own cookies, and a group given up or a session's end
// ends its own requests alone, the room they leave going to the others.
TEST(HttpSessionTest, SessionsOfAPoolShareItsBudgetAndKeepTheirOwn) {
  TLoopbackService Service;
  Service.Serve("/a", TCannedAnswer::Page("a").WithHeader("Set-Cookie", "sid=a; Path=/"));
  Service.Serve("/b", TCannedAnswer::Page("b").WithHeader("Set-Cookie", "sid=b; Path=/"));
  Service.SetFallback(TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent));
  THttpPool Pool(3);
  THttpSession First(Pool, {}, 2);
  auto Second = std::make_unique<THttpSession>(Pool, THttpLimits{}, 2);
  QCoro::waitFor(FetchPageAsync(First, UrlOf(Service, QStringLiteral("/a"))));
  QCoro::waitFor(FetchPageAsync(*Second, UrlOf(Service, QStringLiteral("/b"))));
  Service.ClearRequests();

  std::vector<std::optional<THttpResult>> Results(6);
  auto Post = [](THttpSession& Session, QString Url,
                 std::optional<THttpResult>& Result) -> QCoro::Task<> {
    Result = co_await Session.Post(Url, {}, Url, {.Group = 1});
  };
  std::vector<QCoro::Task<>> Tasks;
  for (int I = 0; I < 6; ++I)
    Tasks.push_back(Post(I < 3 ? First : *Second, UrlOf(Service, QStringLiteral("/hold?%1").arg(I)),
                         Results[I]));
  ASSERT_TRUE(WaitUntil([&] { return Service.Requests().size() == 3; }));
  bool Ticked = false;
  QTimer::singleShot(20ms, [&Ticked] { Ticked = true; });
  ASSERT_TRUE(WaitUntil([&] { return Ticked; }));
  // Side by side, they reach the service in any order.
  QList<QByteArray> Sent = Service.RequestTargets();
  std::sort(Sent.begin(), Sent.end());
  EXPECT_EQ(Sent, QList<QByteArray>({"/hold?0", "/hold?1", "/hold?3"}));
  EXPECT_EQ(Pool.Running(), 3);
  EXPECT_EQ(First.Running(), 2);
  EXPECT_EQ(First.Waiting(), 1);
  EXPECT_EQ(Second->Running(), 1);
  EXPECT_EQ(Second->Waiting(), 2);
  for (const TRecordedRequest& Request : Service.Requests())
    EXPECT_EQ(Request.Header("Cookie"), Request.Target == "/hold?3" ? "sid=b" : "sid=a");

  First.AbortGroup(1);
  for (int I = 0; I < 3; ++I) {
    ASSERT_TRUE(Results[I].has_value()) << I;
    EXPECT_EQ(Results[I]->Outcome, THttpResult::Aborted) << I;
  }
  EXPECT_FALSE(Results[3].has_value());
  ASSERT_TRUE(WaitUntil([&] { return Service.Requests().size() == 4; }));
  EXPECT_EQ(Service.RequestTargets().back(), "/hold?4");
  EXPECT_EQ(Second->Running(), 2);

  Second.reset();
  for (int I = 3; I < 6; ++I) {
    ASSERT_TRUE(Results[I].has_value()) << I;
    EXPECT_EQ(Results[I]->Outcome, THttpResult::Aborted) << I;
  }
  EXPECT_EQ(Pool.Running(), 0);
  EXPECT_EQ(Pool.MostRunningAtOnce(), 3);
  EXPECT_EQ(First.MostRunningAtOnce(), 2);
  Service.ServePage("/after", "p");
  EXPECT_TRUE(
      QCoro::waitFor(FetchPageAsync(First, UrlOf(Service, QStringLiteral("/after")))).Fetched);
  EXPECT_EQ(Service.Requests().back().Header("Cookie"), "sid=a");
}
