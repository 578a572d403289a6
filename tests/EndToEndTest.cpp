// Whole scans of the sample site through the window, as a user starts them: each compares the
// full text of both panes with a file under data/e2e/. Each scan runs twice more with the
// answers carried as over a network, late and in pieces, so that transfers overlap.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <tuple>
#include <vector>

#include "SampleSite.h"
#include "support/ScanWindow.h"
#include "support/ToolTips.h"
#include "ui/MainForm.h"

namespace {

using namespace std::chrono_literals;

struct TScanCase {
  const char* Name;  // of the expected text, data/e2e/<Name>.txt
  const char* Target;
  bool ByDomain;
  int Kind;  // item index of RadioGroup_Mode: 0 simple, 1 standard, 2 detailed
};

const TScanCase ScanCases[] = {
    {"NothingToFind", "31415926", false, 1},     {"TrackerInDiary", "27182818", false, 1},
    {"HiddenOnBoard", "16180339", false, 1},     {"AccessBlocked", "14142135", false, 1},
    {"ManyPostsSimple", "17320508", false, 0},   {"ManyPostsStandard", "17320508", false, 1},
    {"ManyPostsDetailed", "17320508", false, 2}, {"ByDomain", "haneul", true, 1},
    {"UnknownTid", "99999999", false, 1},        {"UnknownDomain", "nobody", true, 1},
    {"UnreadablePost", "22360679", false, 1},    {"SameWriteTime", "69314718", false, 1},
};

void PrintTo(const TScanCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Both panes, each under its group's caption, lines as the panes give them (CR LF).
QString PaneTexts(const TMainForm& Form) {
  return QStringLiteral("== 상태 ==\r\n") + Form.Memo_Progress->Text() +
         QStringLiteral("\r\n== 결과 ==\r\n") + Form.Memo_Result->Text() + QStringLiteral("\r\n");
}

QString ReadExpected(const QString& Name) {
  QFile File(QStringLiteral(SENTAVI_TEST_DATA "/e2e/") + Name + QStringLiteral(".txt"));
  if (!File.open(QIODevice::ReadOnly)) return QStringLiteral("(missing: %1)").arg(File.fileName());
  return QString::fromUtf8(File.readAll());
}

// How the sample site's answers reach the window.
enum TLink {
  Loopback,  // each answer whole, at once
  // Each answer late by a delay of its own path, up to 16 ms, then its head, then its body in
  // three pieces over 6 ms: six transfers at once overlap, and a later request often ends
  // before an earlier one. Delays by path are the same at every number of transfers at once.
  Network,
};

void PrintTo(TLink Link, std::ostream* Out) { *Out << (Link == Network ? "Network" : "Loopback"); }

// A delay of 0 to 16 ms in steps of 4, fixed for a path (FNV-1a of the request target).
std::chrono::milliseconds DelayOfPath(const QByteArray& Target) {
  uint32_t Hash = 2166136261u;
  for (const char Byte : Target) Hash = (Hash ^ static_cast<uint8_t>(Byte)) * 16777619u;
  return 4ms * static_cast<int>(Hash % 5);
}

// The sample site on the window's loopback service.
struct TSampleScan : TScanWindow {
  const TSampleSite Site;

  explicit TSampleScan(int MaxTransfers = 6, TLink Link = Loopback) {
    Form.MaxTransfers = MaxTransfers;
    Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
    if (Link == Network) {
      Service.SetNetwork([](const TRecordedRequest& Request) {
        return TDelivery{.Delay = DelayOfPath(Request.Target), .Pieces = 3, .Over = 6ms};
      });
    }
    // Two readings 754 ms apart, across a wrap of the counter.
    Form.TickCounter = [Tick = uint32_t{4294967000u}]() mutable {
      const uint32_t Now = Tick;
      Tick += 754;
      return Now;
    };
  }

  // Starts the scan as a user does and returns when it is over.
  void Run(const TScanCase& Case) {
    Form.RadioGroup_Mode->SetItemIndex(Case.Kind);
    (Case.ByDomain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
    Form.Edit_Target->setText(QString::fromLatin1(Case.Target));
    Form.Button_Scan->click();
  }
};

// One scan of the sample site: both panes, and what the service was asked for.
struct TScanRecord {
  QString Panes;
  QList<QByteArray> Requests;
};

TScanRecord ScanSampleSite(const TScanCase& Case, int MaxTransfers, TLink Link) {
  TSampleScan Scan(MaxTransfers, Link);
  Scan.Run(Case);
  EXPECT_FALSE(Scan.Form.IsScanning());
  EXPECT_LE(Scan.Form.HighestTransfers(), MaxTransfers);
  return {PaneTexts(Scan.Form), Scan.Service.RequestTargets()};
}

// The list pages of one kind, in the order they were asked for.
QList<QByteArray> ListPagesOf(const QList<QByteArray>& Requests, const QByteArray& Path) {
  QList<QByteArray> Pages;
  for (const QByteArray& Target : Requests) {
    if (Target.contains(Path)) Pages << Target;
  }
  return Pages;
}

class EndToEndTest : public testing::TestWithParam<std::tuple<TScanCase, TLink>> {};

// One page at a time and six at once, the panes read the same, byte for byte, and the same
// pages are asked for (the diary's one early list page aside): only their order may differ, and
// not among one section's list pages. Over the network as over loopback: what one transfer
// receives belongs to it alone.
TEST_P(EndToEndTest, PanesReadAsExpected) {
  const auto& [Case, Link] = GetParam();
  const QString Expected = ReadExpected(QString::fromLatin1(Case.Name));
  TScanRecord OneAtATime;
  for (const int MaxTransfers : {1, 6}) {
    SCOPED_TRACE(MaxTransfers);
    TScanRecord Scan = ScanSampleSite(Case, MaxTransfers, Link);
    if (Scan.Panes != Expected) {
      // Left beside the test program for a diff against the expected file.
      QFile Out(QString::fromLatin1(Case.Name) +
                (Link == Network ? QStringLiteral(".network") : QString()) +
                QStringLiteral(".%1.actual.txt").arg(MaxTransfers));
      if (Out.open(QIODevice::WriteOnly)) Out.write(Scan.Panes.toUtf8());
    }
    EXPECT_EQ(Scan.Panes, Expected);
    if (MaxTransfers == 1) {
      OneAtATime = Scan;
      continue;
    }
    // The diary asks for its next list page as soon as the one before has arrived: the one
    // after its last may be asked for and never read, and is no other page.
    const QByteArray DiaryLists = "/diary5_mydiary_list.asp";
    QList<QByteArray> Diary = ListPagesOf(Scan.Requests, DiaryLists);
    const QList<QByteArray> DiaryOneAtATime = ListPagesOf(OneAtATime.Requests, DiaryLists);
    if (Diary.size() == DiaryOneAtATime.size() + 1) {
      EXPECT_TRUE(Diary.last().endsWith("&cpage=" + QByteArray::number(Diary.size())));
      Scan.Requests.removeOne(Diary.takeLast());
    }
    EXPECT_EQ(Diary, DiaryOneAtATime);
    for (const QByteArray& Path : {QByteArray("/i_profile_list.asp"), QByteArray("/board_list.asp"),
                                   QByteArray("list_type=0&board_no=0")}) {
      EXPECT_EQ(ListPagesOf(Scan.Requests, Path), ListPagesOf(OneAtATime.Requests, Path));
    }
    QList<QByteArray> Sorted = Scan.Requests;
    QList<QByteArray> SortedOneAtATime = OneAtATime.Requests;
    std::sort(Sorted.begin(), Sorted.end());
    std::sort(SortedOneAtATime.begin(), SortedOneAtATime.end());
    EXPECT_EQ(Sorted, SortedOneAtATime);
  }
}

INSTANTIATE_TEST_SUITE_P(SampleSite, EndToEndTest,
                         testing::Combine(testing::ValuesIn(ScanCases),
                                          testing::Values(Loopback, Network)),
                         [](const testing::TestParamInfo<EndToEndTest::ParamType>& Info) {
                           // No structured binding: its comma would split the macro's arguments.
                           return std::string(std::get<0>(Info.param).Name) +
                                  (std::get<1>(Info.param) == Network ? "_OverANetwork" : "");
                         });

// The pointer resting on a line of the result pane after a scan: a finding line says which
// rule matched and quotes what it matched, as the page wrote it, from the tag's "<"; the counts
// and the verdict have no tip.
TEST(EndToEndToolTips, FindingLinesSayWhyTheyWereWritten) {
  const struct {
    TScanCase Scan;
    std::vector<QString> Tips;  // per line of the result pane; empty for no tip
  } Cases[] = {
      {{"HiddenOnBoard", "16180339", false, 1},
       {QStringLiteral("초기화면 미리보기에 플래시(SWF)가 있음\n"
                       "<a href=\"/pims/main/pims_photo.asp?urlstr=phot&tid=16180339\"><embed\n"
                       "src=\"/pims/skin/preview/rainbow.swf\" width=\"178\" height=\"133\"\n"
                       "wmode=\"transparent\">"),
        QStringLiteral("숨김 처리된 태그: DISPLAY:NONE\n"
                       "<iframe src=\"http://visit-log.example.net/junho/hello.html\" width=\"0\" "
                       "height=\"0\"\n"
                       "frameborder=\"0\" style=\"display:none\">"),
        QStringLiteral("아주 작은 플래시 개체: 1×1 픽셀\n"
                       "<embed src=http://files.example.org/bgm/counter.swf width=1 height=1\n"
                       "autostart=true>"),
        {},
        {},
        {},
        {},
        {}}},
      {{"TrackerInDiary", "27182818", false, 1},
       {QStringLiteral("알려진 추적기 주소: STATCOUNTER.COM\n"
                       "<script type=\"text/javascript\"\n"
                       "src=\"http://www.statcounter.com/counter/counter.js\"></script>"),
        {},
        {},
        {},
        {},
        {}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Scan.Name);
    TSampleScan Scan;
    Scan.Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Scan.Form));
    Scan.Run(Case.Scan);
    TMemo& Memo = *Scan.Form.Memo_Result;
    ASSERT_EQ(Memo.blockCount(), int(Case.Tips.size())) << Memo.Text().toStdString();
    for (int Line = 0; Line < Memo.blockCount(); ++Line)
      EXPECT_EQ(ToolTipOfLine(Memo, Line), Case.Tips[Line]) << "line " << Line;
  }
}

}  // namespace
