// Classifies arbitrary contents as the scan engine does, with no window: one engine serves every
// run, and each run starts from empty counts and no finding, so the runs stay independent.
// Besides surviving, a run must log at most one line, count what it logged once, and agree
// with the parts of the rules that are plain to restate: the first signature key in the
// content names the finding, else a known tracker is a host of the content that our logger
// signatures or the tracker list name, or the host of a request of the post that the filter
// rules block, else a script source is a likely tracker, else content without the word SCRIPT
// is clean.

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "scan/FilterRules.h"
#include "scan/LoggerSignatures.h"
#include "scan/PostRequests.h"
#include "scan/ScanEngine.h"
#include "scan/ScanState.h"
#include "scan/TrackerHosts.h"
#include "scan/TrackerSignatures.h"

namespace {

// The result pane's lines of a run: the findings' lines, as the window would write them.
class TFindingLines : public TScanEvents {
 public:
  void StatusLine(const QString&, const QDateTime&) override {}
  void ResultLine(const QString& Text) override { Lines << Text; }
  void Finding(const TScanFinding& Finding) override { Lines << Finding.Line; }
  void PageUnreadable(const TUnreadablePage&) override {}
  void Progress(int, int) override {}
  void Ended(const TScanEnd&) override {}

  QStringList Lines;
};

TFindingLines* Events = nullptr;
TScanEngine* Engine = nullptr;

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "classifier: %s\n", What);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  // All three live until the process ends; libFuzzer's own argc outlives every run.
  new QCoreApplication(*Argc, *Argv);
  Events = new TFindingLines;
  Engine = new TScanEngine(
      TServiceHosts{QStringLiteral("127.0.0.1:9"), QStringLiteral("127.0.0.1:9")}, *Events);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  const QString Content =
      QString::fromLatin1(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size));
  const QString Description = QStringLiteral("게시판 - fuzz (1)");
  Events->Lines.clear();
  TrackerCount = 0;
  SuspectCount = 0;
  ThreatLevel = 0;

  Engine->InspectContent(Content, Description);

  Require(Events->Lines.size() <= 1, "one line at most");
  const QString Logged = Events->Lines.join(QStringLiteral("\r\n"));
  Require(TrackerCount + SuspectCount <= 1, "one finding at most");
  Require(Logged.isEmpty() == (ThreatLevel == flNothing), "a line exactly for a finding");
  Require((ThreatLevel == flKnown) == (TrackerCount == 1), "a known tracker is counted as one");
  Require((ThreatLevel == flLikely) == (SuspectCount == 1), "a likely tracker is counted as one");

  for (const TrackerSignature& Row : TrackerSignatures) {
    if (Content.contains(Row.MatchKey)) {
      Require(ThreatLevel == flKnown && Logged == Row.DisplayLabel + Description,
              "the first key found names the finding");
      return 0;
    }
  }
  if (ThreatLevel == flKnown) {
    // "[http://" host "] " description, the host one the list names as itself.
    const QString Prefix = QStringLiteral("[http://");
    const QString Ending = QStringLiteral("] ") + Description;
    Require(Logged.startsWith(Prefix) && Logged.endsWith(Ending), "a listed host's line");
    const QString Host = Logged.mid(Prefix.size(), Logged.size() - Prefix.size() - Ending.size());
    // A listed host stands in the content; a request's host may be joined from script strings.
    const bool InContent = Content.contains(Host, Qt::CaseInsensitive);
    if (InContent && BundledTrackerHosts().Find(Host).Host == QLatin1StringView(Host.toLatin1()))
      return 0;
    bool InRequest = false;
    bool Blocked = false;
    ForEachPostRequest(Content, u"http://127.0.0.1:9/", [&](const TPostRequest& Request) {
      if (!Request.Url.contains(Host, Qt::CaseInsensitive)) return true;
      InRequest = true;
      Blocked = BundledFilterRules().Match(Request.Url, Request.Type, u"127.0.0.1").Blocks();
      return !Blocked;
    });
    if (const TLoggerSignature* Row = FindLoggerSignature(Host);
        Row && Row->Domain == Host && (InContent || InRequest))
      return 0;
    Require(Blocked, "the line names a listed host, a logger or a blocked request's host");
    return 0;
  }
  if (Content.contains(u".SRC=")) {
    Require(ThreatLevel == flLikely, "a script source is a likely tracker");
  } else if (!Content.contains(u"SCRIPT")) {
    Require(ThreatLevel == flNothing, "content without SCRIPT is clean");
  }
  if (ThreatLevel == flLikely) {
    Require(Logged == QStringLiteral("[높은 가능성] ") + Description, "the likely line");
  }
  return 0;
}
