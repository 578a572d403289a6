// The target steps: a domain resolved to its TID, the TID verified, the home screen checked.
#include "net/FetchPage.h"
#include "scan/ContentClassifier.h"
#include "scan/RunToEnd.h"
#include "scan/ScanEngine.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
#include "scan/TargetInput.h"
#include "text/ExParser.h"
#include "text/ExString.h"

namespace {

// Where the page script sets the window title, up to and including its opening quote; the
// owner's name follows it.
const QString TitleMarker = QStringLiteral("parent.document.title = \"");

// The line that cancels a scan whose target page was not fetched, when the fault lies with the
// network or the server rather than with the target; empty otherwise. A page cut off after its
// status line came no more to its end than one that never began.
QString ServerFailureLine(const TPageResult& Page) {
  const bool StatusLineSeen = Page.Status >= 0;
  if (Page.Outcome == THttpResult::NoAnswer ||
      (Page.Outcome == THttpResult::CutOff && StatusLineSeen))
    return ScanTexts::Unreachable;
  if (Page.Outcome == THttpResult::Complete && Page.Status >= 500 && Page.Status <= 599)
    return ScanTexts::ServerError(Page.Status);
  return {};
}

}  // namespace

QCoro::Task<TPageResult> TScanEngine::FetchTargetPage(QString Url) {
  // Once the scan is given up, its target's pages are not asked for either.
  if (FRun.Aborted) {
    TPageResult Aborted;
    Aborted.Outcome = THttpResult::Aborted;
    co_return Aborted;
  }
  // Until the answer comes, whoever watches knows that the scan is waiting, not stuck: the
  // scan has no other sign of life then.
  struct TAwaited {
    TScanEvents& Events;
    explicit TAwaited(TScanEvents& Events) : Events(Events) { Events.TargetPageAwaited(true); }
    ~TAwaited() { Events.TargetPageAwaited(false); }
    TAwaited(const TAwaited&) = delete;
    TAwaited& operator=(const TAwaited&) = delete;
  };
  const TAwaited Awaited(FEvents);
  TPageResult Page = co_await Fetch(std::move(Url));
  co_return Page;
}

QCoro::Task<std::optional<TScanEngine::TTargetStep>> TScanEngine::OpenTargetPage(
    TExParser& Page, QString Url, QString InvalidLine, QString BlockedLine) {
  TPageResult Fetched = co_await FetchTargetPage(std::move(Url));
  if (Fetched.Fetched) {
    Page.Source = std::move(Fetched.Text);
    co_return std::nullopt;
  }
  TTargetStep Ended;
  if (Fetched.Outcome == THttpResult::Aborted) {
    Ended.Aborted = true;
  } else if (QString Line = ServerFailureLine(Fetched); !Line.isEmpty()) {
    // A server that cannot be reached or fails at its own end says nothing about the target.
    Ended.FailureLine = std::move(Line);
  } else {
    // A redirect means the owner has blocked access; every other failure is taken for a target
    // that does not exist.
    Ended.FailureLine = Fetched.Status == 302 ? std::move(BlockedLine) : std::move(InvalidLine);
  }
  co_return Ended;
}

bool TScanEngine::ResolveDomain(QString& TID, const QString& Domain) {
  const TTargetStep Resolved = RunOnItsOwn([&] { return ResolveDomainTask(Domain); });
  if (!Resolved.Value) return false;
  TID = *Resolved.Value;
  return true;
}

QCoro::Task<TScanEngine::TTargetStep> TScanEngine::ResolveDomainTask(QString Domain) {
  TTargetStep Resolved;
  Resolved.FailureLine = ScanTexts::InvalidDomain;
  // The main site's front page names no member: a blank domain is not asked for at all.
  if (Domain.isEmpty()) co_return Resolved;
  TExParser Page;
  // A redirect names no member either.
  std::optional<TTargetStep> Ended = co_await OpenTargetPage(
      Page,
      QStringLiteral("http://") + FHosts.MainSite + QStringLiteral("/") + UrlComponent(Domain),
      ScanTexts::InvalidDomain, ScanTexts::InvalidDomain);
  if (Ended) co_return *Ended;
  QString Found;
  if (Page.ExtractBetween(Found, QStringLiteral("?tid="), QStringLiteral("&")))
    Resolved.Value = std::move(Found);
  co_return Resolved;
}

bool TScanEngine::VerifyTarget(QString& OwnerName, const QString& TID) {
  const TTargetStep Verified = RunOnItsOwn([&] { return VerifyTargetTask(TID); });
  if (!Verified.Value) return false;
  OwnerName = *Verified.Value;
  return true;
}

QCoro::Task<TScanEngine::TTargetStep> TScanEngine::VerifyTargetTask(QString TID) {
  const QString Url =
      MiniHomeUrl(QStringLiteral("/pims/main/pims_main4.asp?urlstr=&tid=") + UrlComponent(TID));
  TExParser Page;
  std::optional<TTargetStep> Ended =
      co_await OpenTargetPage(Page, Url, ScanTexts::InvalidTid, ScanTexts::Blocked);
  if (Ended) {
    if (!Ended->Aborted) Status(Ended->FailureLine);
    if (Ended->FailureLine == ScanTexts::Blocked) FEvents.ResultLine(ScanTexts::BlockedAdvice);
    co_return *Ended;
  }
  TTargetStep Verified;
  QString Name;
  if (!Page.ExtractBetween(Name, TitleMarker, QStringLiteral(":"))) {
    Verified.FailureLine = ScanTexts::InvalidTid;
    Status(Verified.FailureLine);
    co_return Verified;
  }
  Status(ScanTexts::TidConfirmed(TID, ShortenForPane(Name, ShownOwnerNameLength)));
  Verified.Value = Name;
  if (IsItemChecked(ciHomeScreen)) CheckHomeScreen(Page, Url);
  co_return Verified;
}

void TScanEngine::CheckHomeScreen(TExParser& Page, const QString& Url) {
  Status(ScanTexts::SectionStart(CheckItems[ciHomeScreen].Caption.toString()));
  // The cursor goes on from behind the title: a preview placed before it is not the home
  // screen's.
  QString Preview;
  if (!Page.ExtractBetween(Preview, QStringLiteral("PreViewWindow"), QStringLiteral("</a>")))
    return;
  if (!UpperCaseAscii(Preview).contains(QStringLiteral("SWF"))) return;
  TScanFinding Finding;
  Finding.Section = CheckItems[ciHomeScreen].Caption.toString();
  Finding.Level = flPossible;
  Finding.Line = ScanTexts::HomeFinding;
  const TFindingReason Reason =
      FindingReason(ScanTexts::HomeFlashRule, Preview, Preview.indexOf(u'<'));
  Finding.Rule = Reason.Rule;
  Finding.Excerpt = Reason.Excerpt;
  Finding.Reason = Reason.Text();
  Finding.Url = Url;
  Finding.Description = CheckItems[ciHomeScreen].Caption.toString();
  Finding.Stamped = true;
  Finding.When = WallClock.Now();
  FEvents.Finding(Finding);
  FRun.AnyResult = true;
  FState.ThreatLevel = flPossible;
  FState.SuspectCount += 1;
}
