// Servers that stall, flood, lie or break off, each met by a whole scan through the window.
// The fetch limits are lowered so that each case ends in seconds; the body limit stays the
// program's own. Every scan must write its lines and end with the window idle, whatever the
// server does. How long each case takes and how much memory it needs are measured apart from
// the tests (the program under /usr/bin/time -v with a filter for one case), never asserted.
#include <gtest/gtest.h>

#include <functional>

#include "support/ScanWindow.h"
#include "support/ServicePaths.h"

namespace {

using namespace std::chrono_literals;

const QByteArray VerifyTid1 = VerifyPath + "1";
const QByteArray IntroPage1 = IntroListPath("1", 1);
const QString Owner = QStringLiteral("Kim");
const QString Verified = TidConfirmed(QStringLiteral("1"), Owner);

// One intro item: heading, stamp and content, with room after each end marker for the
// characters that the cursor steps over.
QByteArray IntroItem(const QByteArray& Heading, const QByteArray& ItemStamp,
                     const QByteArray& Content) {
  return "<span class=\"num none02\">" + Heading + "</span>\r\n<span class=\"num none02\">" +
         ItemStamp + "</span>\r\n<td id=main_content>" + Content + "</td>\r\n";
}

const QByteArray TrackerItem = IntroItem("H1", "S1", "<img src=http://statcounter.com/c.gif>");

QByteArray IntroItems(int Count) {
  QByteArray Page;
  Page.reserve(Count * 110);
  for (int I = 1; I <= Count; ++I) {
    const QByteArray N = QByteArray::number(I);
    Page += IntroItem("H" + N, "S" + N, "statcounter.com");
  }
  return Page;
}

// The intro's first list page could not be read: the scan says so beside its clean counts, and
// as not one item was examined, it gives no verdict of nothing found.
const QStringList UnreadNothingExamined = {SuspectsFound(0), TrackersFound(0), PagesUnread(1),
                                           QString(), NothingExamined};

QStringList TrackerFindings(int Count) {
  QStringList Lines;
  for (int I = 1; I <= Count; ++I) {
    Lines << TrackerLabel + QStringLiteral("소개 - H%1 (S%1)").arg(I);
  }
  return Lines + QStringList{QString()} + Counts(0, Count) + QStringList{UsesTracker(Owner)};
}

struct THostileCase {
  const char* Name = "";
  // Sets up the service's answers; Elsewhere is a second host that must never be asked.
  std::function<void(TLoopbackService& Service, TLoopbackService& Elsewhere)> Play = {};
  QStringList Progress = {};  // after the start line; each carries the stamp
  QStringList Result = {};
};

void PrintTo(const THostileCase& Case, std::ostream* Out) { *Out << Case.Name; }

void ServeIntro(TLoopbackService& Service, TCannedAnswer Answer) {
  Service.Serve(IntroPage1, std::move(Answer));
}

TCannedAnswer ManyHeaders(int Count) {
  TCannedAnswer Answer = TCannedAnswer::Page(TrackerItem);
  for (int I = 0; I < Count; ++I) Answer.Headers.append({"X-Filler-" + QByteArray::number(I), "x"});
  return Answer;
}

TCannedAnswer WithoutLength(TCannedAnswer Answer) {
  Answer.AddContentLength = false;
  return Answer;
}

const QStringList IntroFailed = {Verified, IntroStart, Failed, Completed};

const THostileCase HostileCases[] = {
    {.Name = "SilentAfterAccepting",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(Service, TCannedAnswer::Page(TrackerItem).WithFault(TCannedAnswer::Silent));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "TrickleSlowerThanTotalLimit",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           // Every line of the head and every byte of the body come well within the idle limit,
           // the whole answer far beyond the total one.
           ServeIntro(Service, TCannedAnswer::Page(TrackerItem + QByteArray(1000, ' '))
                                   .WithFault(TCannedAnswer::Trickle, 5ms));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "EndlessBodyWithoutLength",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(
               Service,
               WithoutLength(TCannedAnswer::Page(TrackerItem)).WithFault(TCannedAnswer::Endless));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "LargestContentLength",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(Service, TCannedAnswer::Page(TrackerItem)
                                   .WithHeader("Content-Length", "9223372036854775807"));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "ResetMidBody",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(Service,
                      TCannedAnswer::Page(TrackerItem).WithFault(TCannedAnswer::ResetMidBody));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "MalformedStatusLine",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           TCannedAnswer Answer = TCannedAnswer::Page(TrackerItem);
           Answer.StatusLine = "HTTP/1.0 OK 200";
           ServeIntro(Service, Answer);
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
    {.Name = "TenThousandHeaders",
     .Play = [](TLoopbackService& Service,
                TLoopbackService&) { ServeIntro(Service, ManyHeaders(10000)); },
     .Progress = {Verified, IntroStart, Completed},
     .Result = TrackerFindings(1)},
    {.Name = "RedirectToAnotherHost",
     .Play =
         [](TLoopbackService& Service, TLoopbackService& Elsewhere) {
           Service.Serve(VerifyTid1, TCannedAnswer::Redirect(
                                         "http://" + Elsewhere.Address().toLatin1() + VerifyTid1));
         },
     .Progress = {Blocked},
     .Result = {BlockedAdvice}},
    {.Name = "RedirectLoop",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           Service.Serve(VerifyTid1, TCannedAnswer::Redirect(VerifyTid1));
         },
     .Progress = {Blocked},
     .Result = {BlockedAdvice}},
    {.Name = "InvalidCodePageEverywhere",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           // 0xFF and 0x80 begin no character; a lead byte at the very end is cut off.
           Service.ServePage(
               VerifyTid1,
               "\xFF<script>parent.document.title = \"K\x80im\xFF: mini\";</script>\xB0");
           ServeIntro(Service, TCannedAnswer::Page(
                                   "\x80" + IntroItem("H\xFF", "S\x80", "\xFFSTATCOUNTER.COM\x80") +
                                   "\xC8"));
         },
     .Progress = {TidConfirmed(QStringLiteral("1"), QStringLiteral("K\uFFFDim\uFFFD")), IntroStart,
                  Completed},
     .Result = QStringList{TrackerLabel + QStringLiteral("소개 - H\uFFFD (S\uFFFD)"), QString()} +
               Counts(0, 1) + QStringList{UsesTracker(QStringLiteral("K\uFFFDim\uFFFD"))}},
    {.Name = "HundredThousandItems",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(Service, TCannedAnswer::Page(IntroItems(100000)));
         },
     // The simple scan's limit: nine items, then the section ends.
     .Progress = {Verified, IntroStart, Completed},
     .Result = TrackerFindings(9)},
    {.Name = "MillionDigitWidth",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           // The huge width is large, not an error, so the tiny object after it is still found.
           ServeIntro(Service,
                      TCannedAnswer::Page(IntroItem(
                          "H1", "S1",
                          "<script></script> <embed src=a.swf width=" + QByteArray(1000000, '7') +
                              " height=300> <embed src=b.swf width=1 height=1>")));
         },
     .Progress = {Verified, IntroStart, Completed},
     .Result = QStringList{LikelyLabel + QStringLiteral("소개 - H1 (S1)"), QString()} +
               Counts(1, 0) + QStringList{LikelyUsesTracker(Owner)}},
    {.Name = "FiftyMegabyteAttribute",
     .Play =
         [](TLoopbackService& Service, TLoopbackService&) {
           ServeIntro(Service,
                      TCannedAnswer::Page(IntroItem("H1", "S1",
                                                    "<img title=\"" + QByteArray(50000000, 'a') +
                                                        "\" src=http://statcounter.com/c.gif>")));
         },
     .Progress = IntroFailed,
     .Result = UnreadNothingExamined},
};

class HostileServerTest : public testing::TestWithParam<THostileCase> {};

TEST_P(HostileServerTest, ScanWritesItsLinesAndEnds) {
  const THostileCase& Case = GetParam();
  TScanWindow Scan;
  TLoopbackService Elsewhere;
  Scan.Form.HttpLimits.IdleTimeout = 300ms;
  Scan.Form.HttpLimits.TotalTimeout = 2s;
  Scan.Form.RadioGroup_Mode->SetItemIndex(skSimple);
  Scan.Tick({ciIntro});
  Scan.Service.ServePage(VerifyTid1, OwnerPage);
  Case.Play(Scan.Service, Elsewhere);

  Scan.Start(QStringLiteral("1"));

  EXPECT_EQ(Scan.Progress(),
            PaneText(Stamped(QStringList{StartLine(SimpleKindName)} + Case.Progress)));
  EXPECT_EQ(Scan.Result(), Case.Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(Scan.Service.RequestCount(VerifyTid1), 1);
  EXPECT_TRUE(Elsewhere.Requests().empty());
  Scan.ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, testing::ValuesIn(HostileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
