// Runs whole scans through the window on pages taken from the input, so that every reader of
// pages (target resolution, the four crawlers, the classifier) meets arbitrary HTML.
//
// No network: the window's pages come from ServeFuzzPage, put in the place of the session's
// fetch. The input is split at NUL bytes into pages; each kind of page the scan asks
// for gets one of them (kind K the page K modulo their number), so an input of one page, such
// as a fixture file, serves as every page. A page that starts with byte 01 is a failed fetch
// whose text is the rest of it. List pages from the third on fail, which keeps a run short
// without losing the path of a later page that cannot be fetched. The confirmation page gets
// an owner's name in front, so that most scans get past it. The input's size picks the scan
// kind, the TID or domain choice and whether Stop is clicked during the scan.
//
// Some inputs are scanned twice more, their pages repeated to tens of thousands of characters
// and to sixteen times that, to check that a scan costs time linear in what it reads. The list
// pages whose links lead to further pages are not repeated, so that the number of pages read
// stays that of the input, nor the main-page pass's pages.

#include <QApplication>
#include <QCoroTimer>
#include <QDateTime>
#include <QMetaObject>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CpuTime.h"
#include "net/CodePage.h"
#include "net/FetchPage.h"
#include "net/HttpSession.h"
#include "scan/ScanState.h"
#include "ui/MainForm.h"

namespace {

const QString MainSite = QStringLiteral("main.fuzz");
const QString MiniHome = QStringLiteral("mini.fuzz");

// The kinds of page, by what their URL holds; the main site's page is told by its host.
const std::array<QString, 10> PageKinds = {
    QStringLiteral("/pims/main/pims_main4.asp?"),
    QStringLiteral("http://main.fuzz/"),
    QStringLiteral("/i_profile_list.asp?"),
    QStringLiteral("/board_list.asp?"),
    QStringLiteral("/board_view.asp?"),
    QStringLiteral("/pims_photo.asp?"),
    QStringLiteral("/imgbrd_list.asp?"),
    QStringLiteral("/pims_diary.asp?"),
    QStringLiteral("/diary5_mydiary_itemview.asp?"),
    QStringLiteral("/diary5_mydiary_list.asp?"),
};

const QString OwnerPrefix = QStringLiteral("parent.document.title = \"퍼즈:\";\n");

struct TPage {
  bool Fails = false;
  QString Text;
};

TMainForm* Form = nullptr;
std::vector<TPage> Pages;
int FetchCount = 0;
int StopAtFetch = 0;    // 0: Stop is never clicked
qsizetype Repeats = 1;  // how often a page that the cost check makes larger holds its text

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "scan: %s\n", What);
  std::abort();
}

int ListPageNumber(const QString& Url) {
  static const QRegularExpression Page(QStringLiteral("[?&]cpage=([0-9]+)"));
  const QRegularExpressionMatch Match = Page.match(Url);
  return Match.hasMatch() ? Match.captured(1).toInt() : 0;
}

}  // namespace

namespace {

// The page for Url; false for a page that is not there (its text is then the status code).
bool ServePage(QString& Body, const QString& Url) {
  if (ListPageNumber(Url) >= 3) {
    Body = QStringLiteral("404");
    return false;
  }
  size_t Kind = 0;
  while (Kind + 1 < PageKinds.size() && !Url.contains(PageKinds[Kind])) ++Kind;
  const TPage& Page = Pages[Kind % Pages.size()];
  // The main-page pass's pages keep their size, so that its items do not reach the item limit
  // and the list pass, where items are passed over, still runs.
  const bool KeepsItsSize = PageKinds[Kind] == QStringLiteral("/board_list.asp?") ||
                            PageKinds[Kind] == QStringLiteral("/diary5_mydiary_list.asp?") ||
                            Url.contains(QStringLiteral("urlstr=phot&tid=")) ||
                            Url.contains(QStringLiteral("urlstr=diar&list_type=2"));
  const QString Text = Page.Fails || KeepsItsSize ? Page.Text : Page.Text.repeated(Repeats);
  Body = Kind == 0 && !Page.Fails ? OwnerPrefix + Text : Text;
  return !Page.Fails;
}

QCoro::Task<TPageResult> ServeFuzzPage(THttpSession&, QString Url, TQueuePlace) {
  ++FetchCount;
  TPageResult Page;
  Page.Fetched = ServePage(Page.Text, Url);
  // A failed page's text that reads as a code is that answer; "-1" or none, no answer at all.
  bool IsNumber = false;
  const int Status = Page.Text.toInt(&IsNumber);
  Page.Status = Page.Fetched ? 200 : IsNumber ? Status : 404;
  Page.Outcome = Page.Status < 0 ? THttpResult::NoAnswer : THttpResult::Complete;
  if (FetchCount == StopAtFetch) {
    // The click is handled while this page is on its way, as a real one would be.
    QMetaObject::invokeMethod(Form->Button_Stop, "click", Qt::QueuedConnection);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
  co_return Page;
}

double ScanSeconds(qsizetype PageRepeats) {
  Repeats = PageRepeats;
  FetchCount = 0;
  const double Begin = CpuSeconds();
  Form->Button_ScanClick();
  // A Stop click that the scan never let through must not reach the next run.
  QCoreApplication::removePostedEvents(Form->Button_Stop);
  Repeats = 1;
  return CpuSeconds() - Begin;
}

// Scans with pages of 32 Ki characters and more, then sixteen times that. What each costs
// over the scan of the input as it is grows 16 times in linear time, 256 times in quadratic
// time. The bound is generous, and growth too small to time well passes.
void CheckCost(double BaseSeconds) {
  qsizetype Longest = 1;
  for (const TPage& Page : Pages) Longest = std::max(Longest, Page.Text.size());
  const qsizetype Small = (32768 + Longest - 1) / Longest;
  const double SmallGrowth = std::max(ScanSeconds(Small) - BaseSeconds, 0.0);
  const double LargeGrowth = ScanSeconds(16 * Small) - BaseSeconds;
  if (LargeGrowth > 64 * SmallGrowth && LargeGrowth > 0.1) {
    std::fprintf(stderr, "scan: pages 16 times as long cost %.3f s more, not %.3f s\n", LargeGrowth,
                 16 * SmallGrowth);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Both live until the process ends; libFuzzer's own argc outlives every run.
  new QApplication(*Argc, *Argv);
  Form = new TMainForm(TServiceHosts{MainSite, MiniHome});
  Form->PageFetch = ServeFuzzPage;
  // Reading the system's clock costs a look at the time zone file for every logged line.
  const QDateTime Fixed(QDate(2009, 1, 28), QTime(14, 3, 5));
  Form->WallClock = TWallClock{[Fixed] { return Fixed; }, QStringLiteral("-"), QStringLiteral(":"),
                               QStringLiteral(".")};
  Form->TickCounter = [] { return 0u; };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  const QByteArray Input(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size));
  Pages.clear();
  for (const QByteArray& Part : Input.split('\0')) {
    const bool Fails = Part.startsWith('\x01');
    Pages.push_back({Fails, DecodeAnsi(Fails ? Part.mid(1) : Part)});
  }
  FetchCount = 0;
  StopAtFetch = Size % 5 == 0 ? static_cast<int>(Size % 7) + 2 : 0;
  const bool ByDomain = Size / 3 % 4 == 0;
  Form->RadioGroup_Mode->SetItemIndex(static_cast<int>(Size % 3));
  (ByDomain ? Form->RadioButton_Domain : Form->RadioButton_TID)->setChecked(true);
  Form->Edit_Target->setText(ByDomain ? QStringLiteral("fuzz") : QStringLiteral("1"));

  const double BaseSeconds = ScanSeconds(1);

  Require(!Form->IsScanning(), "the scan is over");
  Require(Form->Button_Scan->isEnabled() && !Form->Button_Stop->isEnabled() &&
              Form->Edit_Target->isEnabled(),
          "the window is idle");
  const QString Status = Form->Memo_Progress->Text();
  const QString LastLine = Status.mid(Status.lastIndexOf(QStringLiteral("\r\n")) + 1);
  Require(LastLine.contains(QStringLiteral("] 검사 완료 - 소요시간: ")) ||
              LastLine.contains(QStringLiteral("] 검사 취소 - ")) ||
              LastLine.contains(QStringLiteral("] 검사 중단")),
          "the status pane ends with how the scan ended");
  Require(TrackerCount >= 0 && SuspectCount >= 0 && ThreatLevel >= 0 && ThreatLevel <= 3,
          "the counts and the level are in range");
  if (Size % 16 == 3) CheckCost(BaseSeconds);
  return 0;
}
