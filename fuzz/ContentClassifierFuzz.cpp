// Classifies arbitrary contents as the scan engine does, with no window: one engine serves every
// run, and each run starts from empty counts and no finding, so the runs stay independent.
// Besides surviving, a run must log at most one line, count what it logged once, and agree
// with the parts of the rules that are plain to restate: the first row of the signatures that
// names the host of a request of the post names the finding, else a known tracker is the host
// of a request or a link of the post that our loggers name, or of a request that the filter
// rules block, that loads self-hosted analytics or whose host the tracker list names, else a
// script source is a likely tracker, else content without the word SCRIPT and without a
// picture behind a link shortener is clean.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "scan/AnalyticsLoaders.h"
#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/LinkShorteners.h"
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

  // What the post requests and links to, as the classifier reads them.
  std::vector<TPostRequest> Requests;
  QStringList LinkHosts;
  qsizetype Row = -1;
  bool ShortenedPicture = false;
  ForEachPostRequest(
      Content, u"http://127.0.0.1:9/",
      [&](const TPostRequest& Request) {
        const QString Host = UrlHost(Request.Url).toString();
        const qsizetype Named = SignatureRowOfHost(Host);
        if (Named >= 0 && (Row < 0 || Named < Row)) Row = Named;
        if (Request.Type == TRequestType::Image && Request.Origin != TPostRequest::Script &&
            !LinkShortenerOf(Host).isEmpty())
          ShortenedPicture = true;
        Requests.push_back(Request);
        return true;
      },
      [&](const TPostLink& Link) { LinkHosts << UrlHost(Link.Url).toString(); });
  if (Row >= 0) {
    Require(ThreatLevel == flKnown && Logged == TrackerSignatures[Row].DisplayLabel + Description,
            "the first row naming a request's host names the finding");
    return 0;
  }
  if (ThreatLevel == flKnown) {
    // "[http://" host "] " description.
    const QString Prefix = QStringLiteral("[http://");
    const QString Ending = QStringLiteral("] ") + Description;
    Require(Logged.startsWith(Prefix) && Logged.endsWith(Ending), "a listed host's line");
    const QString Host = Logged.mid(Prefix.size(), Logged.size() - Prefix.size() - Ending.size());
    const auto Names = [&Host](const TTrackerHosts& List, const QString& Of) {
      return List.Find(Of).Host == QLatin1StringView(Host.toLatin1());
    };
    for (const QString& Link : LinkHosts)
      if (Names(BundledLoggerHosts(), Link)) return 0;
    for (const TPostRequest& Request : Requests) {
      const QString Of = UrlHost(Request.Url).toString();
      if (Names(BundledLoggerHosts(), Of) || Names(BundledTrackerHosts(), Of)) return 0;
      if (Of.compare(Host, Qt::CaseInsensitive) != 0) continue;
      if (BundledFilterRules().Match(Request.Url, Request.Type, u"127.0.0.1").Blocks()) return 0;
      const qsizetype TagAt = Request.Origin == TPostRequest::Tag ? Request.At : -1;
      if (Request.Type == TRequestType::Script && AnalyticsLoaderOf(Content, TagAt, Request.Url))
        return 0;
    }
    Require(false, "the line names a logger, a blocked request's host, a loader or a listed host");
  }
  if (Content.contains(u".SRC=")) {
    Require(ThreatLevel == flLikely, "a script source is a likely tracker");
  } else if (!Content.contains(u"SCRIPT") && !ShortenedPicture) {
    Require(ThreatLevel == flNothing, "content without SCRIPT or a shortened picture is clean");
  }
  if (ThreatLevel == flLikely) {
    Require(Logged == QStringLiteral("[높은 가능성] ") + Description, "the likely line");
  }
  return 0;
}
