// Runs whole scans through the scan engine on pages taken from the input, so that every reader
// of pages (target resolution, the four crawlers, the classifier) meets arbitrary HTML. No
// window: what the window adds is text shaping and painting, which the scan's readers never
// reach, and which would cost most of each run.
//
// No network: the engine's pages come from ServeFuzzPage, put in the place of the session's
// fetch. The input is split at NUL bytes into pages; each kind of page the scan asks
// for gets one of them (kind K the page K modulo their number), so an input of one page, such
// as a fixture file, serves as every page. A page that starts with byte 01 is a failed fetch
// whose text is the rest of it. List pages from the third on fail, which keeps a run short
// without losing the path of a later page that cannot be fetched. The confirmation page gets
// an owner's name in front, so that most scans get past it. The input's size picks the scan
// kind, the TID or domain choice and whether Stop is given during the scan.
//
// One input in 128 is scanned twice more, its pages repeated to thousands of characters and to
// sixteen times that, to check that a scan costs time linear in what it reads. Those two scans
// cost as much as forty of the others: made for more inputs, they would take most of the
// fuzzer's time from the inputs it tries. The list pages whose links lead to further pages are
// not repeated, so that the number of pages read stays that of the input, nor the main-page
// pass's pages.

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDateTime>
#include <QMetaObject>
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
#include "scan/RunToEnd.h"
#include "scan/ScanEngine.h"
#include "scan/ScanState.h"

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

// What the checks read of a scan's events: the last status line, and whether the scan ended.
class TFuzzEvents : public TScanEvents {
 public:
  void StatusLine(const QString& Text, const QDateTime&) override { LastStatus = Text; }
  void ResultLine(const QString&) override {}
  void Finding(const TScanFinding&) override {}
  void PageUnreadable(const TUnreadablePage& Page) override { LastStatus = Page.Line; }
  void Progress(int, int) override {}
  void Ended(const TScanEnd&) override { ++Ends; }

  QString LastStatus;
  int Ends = 0;
};

TFuzzEvents* Events = nullptr;
TScanEngine* Engine = nullptr;
std::vector<TPage> Pages;
int FetchCount = 0;
int StopAtFetch = 0;    // 0: Stop is never given
qsizetype Repeats = 1;  // how often a page that the cost check makes larger holds its text

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "scan: %s\n", What);
  std::abort();
}

// The number after "cpage=" in the query; 0 for a page that is not a numbered list page.
int ListPageNumber(const QString& Url) {
  const QLatin1StringView Marker("cpage=");
  const qsizetype At = Url.indexOf(Marker);
  if (At <= 0 || (Url[At - 1] != u'?' && Url[At - 1] != u'&')) return 0;
  int Number = 0;
  for (qsizetype I = At + Marker.size(); I < Url.size() && Url[I].isDigit() && Number < 1000; ++I)
    Number = Number * 10 + Url[I].digitValue();
  return Number;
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
    // The Stop is handled while this page is on its way, as a click on Stop would be.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Engine->Stop(); }, Qt::QueuedConnection);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
  co_return Page;
}

struct TScanInput {
  const TScanKind* Kind = &ScanKinds[skStandard];
  QString Target;
  bool ByDomain = false;
};
TScanInput Scan;

// One scan as the window's Start runs it: the start line, a turn of the event loop, the rest.
double ScanSeconds(qsizetype PageRepeats) {
  Repeats = PageRepeats;
  FetchCount = 0;
  Events->Ends = 0;
  const double Begin = CpuSeconds();
  Engine->Begin(*Scan.Kind);
  QCoreApplication::processEvents();
  RunToEnd(Engine->Run(Scan.Target, Scan.ByDomain),
           [] { Engine->Stop(TScanEngine::TStop::AtOnce); });
  Engine->End();
  // A Stop that the scan never let through must not reach the next run.
  QCoreApplication::removePostedEvents(QCoreApplication::instance());
  Repeats = 1;
  return CpuSeconds() - Begin;
}

// Scans with pages of 8 Ki characters and more, then sixteen times that. What each costs
// over the scan of the input as it is grows 16 times in linear time, 256 times in quadratic
// time. The bound is generous, and growth too small to time well passes.
void CheckCost(double BaseSeconds) {
  qsizetype Longest = 1;
  for (const TPage& Page : Pages) Longest = std::max(Longest, Page.Text.size());
  const qsizetype Small = (8192 + Longest - 1) / Longest;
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
  // All three live until the process ends; libFuzzer's own argc outlives every run.
  new QCoreApplication(*Argc, *Argv);
  Events = new TFuzzEvents;
  Engine = new TScanEngine(TServiceHosts{MainSite, MiniHome}, *Events);
  Engine->PageFetch = ServeFuzzPage;
  // Reading the system's clock costs a look at the time zone file for every logged line.
  const QDateTime Fixed(QDate(2009, 1, 28), QTime(14, 3, 5));
  Engine->WallClock = TWallClock{[Fixed] { return Fixed; }, QStringLiteral("-"),
                                 QStringLiteral(":"), QStringLiteral(".")};
  Engine->TickCounter = [] { return 0u; };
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
  Scan.ByDomain = Size / 3 % 4 == 0;
  Scan.Kind = &ScanKindOf(static_cast<int>(Size % 3));
  Scan.Target = Scan.ByDomain ? QStringLiteral("fuzz") : QStringLiteral("1");

  const double BaseSeconds = ScanSeconds(1);

  Require(!Engine->Scanning() && !Engine->HasSession(), "the scan is over, its session gone");
  Require(Events->Ends == 1, "the scan ended once");
  const QString& LastLine = Events->LastStatus;
  Require(LastLine.startsWith(QStringLiteral("검사 완료 - 소요시간: ")) ||
              LastLine.startsWith(QStringLiteral("검사 취소 - ")) ||
              LastLine == QStringLiteral("검사 중단"),
          "the status pane ends with how the scan ended");
  Require(TrackerCount >= 0 && SuspectCount >= 0 && ThreatLevel >= 0 && ThreatLevel <= 3,
          "the counts and the level are in range");
  if (Size % 128 == 3) CheckCost(BaseSeconds);
  return 0;
}
