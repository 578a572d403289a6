#include <gtest/gtest.h>

#include <functional>

#include "LoopbackService.h"
#include "QtPrinters.h"
#include "Unit1.h"

// Servers that stall, flood, lie or break off, each met by a whole scan through the window.
// The fetch limits are lowered so that each case ends in seconds; the body limit stays the
// program's own. Every scan must write its lines and end with the window idle, whatever the
// server does. How long each case takes and how much memory it needs are measured apart from
// the tests (the program under /usr/bin/time -v with a filter for one case), never asserted.

namespace {

using namespace std::chrono_literals;

const QString Stamp = QStringLiteral("[2009-01-28 14:03:05] ");
const QByteArray VerifyPath = "/pims/main/pims_main4.asp?urlstr=&tid=1";
const QByteArray IntroPage1 = "/pims/profile/i_profile_list.asp?tid=1&cpage=1";
const QByteArray OwnerPage = "<script>parent.document.title = \"Kim: mini\";</script>";
const QString Owner = QStringLiteral("Kim");

const QString Verified = QStringLiteral("TID 확인 - 1: Kim");
const QString Intro = QStringLiteral("소개 검사중...");
const QString Failed = QStringLiteral("오류 발생.");
const QString Completed = QStringLiteral("검사 완료 - 소요시간: 0.000초");
const QString Blocked = QStringLiteral("검사 취소 - 접근 차단됨");
const QString BlockedAdvice =
    QStringLiteral("비회원으로 해당 미니홈피에 접속하여 접근 차단을 해제하십시오.");
const QString TrackerLabel = QStringLiteral("[http://statcounter.com] ");
const QString LikelyLabel = QStringLiteral("[높은 가능성] ");

// One intro item: heading, stamp and content, with room after each end marker for the
// characters that the cursor steps over.
QByteArray IntroItem(const QByteArray& Heading, const QByteArray& Stamp,
                     const QByteArray& Content) {
  return "<span class=\"num none02\">" + Heading + "</span>\r\n<span class=\"num none02\">" +
         Stamp + "</span>\r\n<td id=main_content>" + Content + "</td>\r\n";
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

QStringList Counts(int Suspects, int Trackers) {
  return {QString::number(Suspects) + QStringLiteral("개의 의심스러운 항목이 발견되었습니다."),
          QString::number(Trackers) + QStringLiteral("개의 방문자 추적기가 발견되었습니다."),
          QString()};
}

const QStringList NoFinding =
    Counts(0, 0) +
    QStringList{QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.")};

// The intro's first list page could not be read: the scan says so beside its clean counts.
const QStringList UnreadNoFinding =
    QStringList{Counts(0, 0)[0], Counts(0, 0)[1],
                QStringLiteral("1개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다."),
                QString(), NoFinding.last()};

QString Warning(const QString& Name, const QString& Sentence) {
  return QStringLiteral("경고: ") + Name + Sentence;
}
const QString UsesTracker = QStringLiteral("은(는) 방문자 추적기를 사용하고 있습니다!");
const QString LikelyUsesTracker =
    QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 높습니다!");

QStringList TrackerFindings(int Count) {
  QStringList Lines;
  for (int I = 1; I <= Count; ++I) {
    Lines << TrackerLabel + QStringLiteral("소개 - H%1 (S%1)").arg(I);
  }
  return Lines + QStringList{QString()} + Counts(0, Count) +
         QStringList{Warning(Owner, UsesTracker)};
}

struct THostileCase {
  const char* Name;
  // Sets up the service's answers; Elsewhere is a second host that must never be asked.
  std::function<void(TLoopbackService& Service, TLoopbackService& Elsewhere)> Play;
  QStringList Progress;  // after the start line; each carries the stamp
  QStringList Result;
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

const QStringList IntroFailed = {Verified, Intro, Failed, Completed};

const THostileCase HostileCases[] = {
    {"SilentAfterAccepting",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(Service, TCannedAnswer::Page(TrackerItem).WithFault(TCannedAnswer::Silent));
     },
     IntroFailed, UnreadNoFinding},
    {"TrickleSlowerThanTotalLimit",
     [](TLoopbackService& Service, TLoopbackService&) {
       // Every line of the head and every byte of the body come well within the idle limit,
       // the whole answer far beyond the total one.
       ServeIntro(Service, TCannedAnswer::Page(TrackerItem + QByteArray(1000, ' '))
                               .WithFault(TCannedAnswer::Trickle, 5ms));
     },
     IntroFailed, UnreadNoFinding},
    {"EndlessBodyWithoutLength",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(
           Service,
           WithoutLength(TCannedAnswer::Page(TrackerItem)).WithFault(TCannedAnswer::Endless));
     },
     IntroFailed, UnreadNoFinding},
    {"LargestContentLength",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(
           Service,
           TCannedAnswer::Page(TrackerItem).WithHeader("Content-Length", "9223372036854775807"));
     },
     IntroFailed, UnreadNoFinding},
    {"ResetMidBody",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(Service, TCannedAnswer::Page(TrackerItem).WithFault(TCannedAnswer::ResetMidBody));
     },
     IntroFailed, UnreadNoFinding},
    {"MalformedStatusLine",
     [](TLoopbackService& Service, TLoopbackService&) {
       TCannedAnswer Answer = TCannedAnswer::Page(TrackerItem);
       Answer.StatusLine = "HTTP/1.0 OK 200";
       ServeIntro(Service, Answer);
     },
     IntroFailed, UnreadNoFinding},
    {"TenThousandHeaders",
     [](TLoopbackService& Service, TLoopbackService&) { ServeIntro(Service, ManyHeaders(10000)); },
     {Verified, Intro, Completed},
     TrackerFindings(1)},
    {"RedirectToAnotherHost",
     [](TLoopbackService& Service, TLoopbackService& Elsewhere) {
       Service.Serve(VerifyPath, TCannedAnswer::Redirect(
                                     "http://" + Elsewhere.Address().toLatin1() + VerifyPath));
     },
     {Blocked},
     {BlockedAdvice}},
    {"RedirectLoop",
     [](TLoopbackService& Service, TLoopbackService&) {
       Service.Serve(VerifyPath, TCannedAnswer::Redirect(VerifyPath));
     },
     {Blocked},
     {BlockedAdvice}},
    {"InvalidCodePageEverywhere",
     [](TLoopbackService& Service, TLoopbackService&) {
       // 0xFF and 0x80 begin no character; a lead byte at the very end is cut off.
       Service.ServePage(VerifyPath,
                         "\xFF<script>parent.document.title = \"K\x80im\xFF: mini\";</script>\xB0");
       ServeIntro(Service,
                  TCannedAnswer::Page(
                      "\x80" + IntroItem("H\xFF", "S\x80", "\xFFSTATCOUNTER.COM\x80") + "\xC8"));
     },
     {QStringLiteral("TID 확인 - 1: K\uFFFDim\uFFFD"), Intro, Completed},
     QStringList{TrackerLabel + QStringLiteral("소개 - H\uFFFD (S\uFFFD)"), QString()} +
         Counts(0, 1) + QStringList{Warning(QStringLiteral("K\uFFFDim\uFFFD"), UsesTracker)}},
    {"HundredThousandItems",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(Service, TCannedAnswer::Page(IntroItems(100000)));
     },
     // The simple scan's limit: nine items, then the section ends.
     {Verified, Intro, Completed},
     TrackerFindings(9)},
    {"MillionDigitWidth",
     [](TLoopbackService& Service, TLoopbackService&) {
       // The huge width is large, not an error, so the tiny object after it is still found.
       ServeIntro(Service,
                  TCannedAnswer::Page(IntroItem(
                      "H1", "S1",
                      "<script></script> <embed src=a.swf width=" + QByteArray(1000000, '7') +
                          " height=300> <embed src=b.swf width=1 height=1>")));
     },
     {Verified, Intro, Completed},
     QStringList{LikelyLabel + QStringLiteral("소개 - H1 (S1)"), QString()} + Counts(1, 0) +
         QStringList{Warning(Owner, LikelyUsesTracker)}},
    {"FiftyMegabyteAttribute",
     [](TLoopbackService& Service, TLoopbackService&) {
       ServeIntro(Service,
                  TCannedAnswer::Page(IntroItem("H1", "S1",
                                                "<img title=\"" + QByteArray(50000000, 'a') +
                                                    "\" src=http://statcounter.com/c.gif>")));
     },
     IntroFailed, UnreadNoFinding},
};

class HostileServerTest : public testing::TestWithParam<THostileCase> {};

TEST_P(HostileServerTest, ScanWritesItsLinesAndEnds) {
  const THostileCase& Case = GetParam();
  TLoopbackService Service;
  TLoopbackService Elsewhere;
  TMainForm Form(TServiceHosts{Service.Address(), Service.Address()});
  Form.HttpLimits.IdleTimeout = 300ms;
  Form.HttpLimits.TotalTimeout = 2s;
  Form.WallClock.Now = [] { return QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)); };
  Form.WallClock.DateSeparator = QStringLiteral("-");
  Form.WallClock.TimeSeparator = QStringLiteral(":");
  Form.WallClock.DecimalSeparator = QStringLiteral(".");
  Form.TickCounter = [] { return 0u; };
  Form.RadioGroup_Mode->SetItemIndex(0);
  for (int I = 0; I < Form.CheckListBox_Options->count(); ++I)
    Form.CheckListBox_Options->item(I)->setCheckState(I == 1 ? Qt::Checked : Qt::Unchecked);
  Service.ServePage(VerifyPath, OwnerPage);
  Case.Play(Service, Elsewhere);

  Form.Edit_Target->setText(QStringLiteral("1"));
  Form.Button_ScanClick();

  QStringList Progress{Stamp + QStringLiteral("검사 시작 - 간단")};
  for (const QString& Line : Case.Progress) Progress << Stamp + Line;
  EXPECT_EQ(Form.Memo_Progress->Text(), Progress.join(QStringLiteral("\r\n")));
  EXPECT_EQ(Form.Memo_Result->Text(), Case.Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(Service.RequestCount(VerifyPath), 1);
  EXPECT_TRUE(Elsewhere.Requests().empty());
  EXPECT_FALSE(Form.IsScanning());
  EXPECT_TRUE(Form.Button_Scan->isEnabled());
  EXPECT_FALSE(Form.Button_Stop->isEnabled());
  EXPECT_TRUE(Form.Edit_Target->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, testing::ValuesIn(HostileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
