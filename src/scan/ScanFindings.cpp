// The engine's part that counts a classified item and hands its finding to the receiver.
#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/ScanEngine.h"
#include "scan/ScanState.h"
#include "scan/TrackerHosts.h"
#include "text/ExString.h"

std::optional<TFinding> TScanEngine::ClassifyUpper(const QString& ContentUpper,
                                                   const QString& Description,
                                                   const QString& Content, QStringView PageHost) {
  // Whatever goes wrong with one post must not cost the scan the posts that follow it; nor may
  // it pass for a post in which nothing was found.
  try {
    if (Classifier) return Classifier(ContentUpper, Description, Content);
    return ClassifyContent(ContentUpper, Description, Content, BundledTrackerHosts(),
                           BundledLoggerHosts(), BundledFilterRules(), PageHost);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<TFinding> TScanEngine::Classify(const QString& Content, const QString& Description) {
  // The page a section read stands at the mini-homepage host being scanned, as InspectContent's
  // does: third-party and domain= are judged against that one address.
  return ClassifyUpper(UpperCaseAscii(Content), Description, Content, FHosts.MiniHome);
}

void TScanEngine::Record(const std::optional<TFinding>& Examined, const TItemOrigin& Origin) {
  ItemHandled();
  if (!Examined) {
    ++FRun.ItemsUnexamined;
    return;
  }
  ++FRun.ItemsExamined;
  const TFinding& Finding = *Examined;
  if (Finding.Level == flNothing) return;
  if (Finding.Level == flKnown) {
    ++FState.TrackerCount;
  } else {
    ++FState.SuspectCount;
  }
  FRun.AnyResult = true;
  TScanFinding Event;
  Event.Section = Origin.Section;
  Event.Level = Finding.Level;
  Event.Line = Finding.Line;
  Event.Rule = Finding.Reason.Rule;
  Event.Excerpt = Finding.Reason.Excerpt;
  Event.Reason = Finding.Reason.Text();
  Event.Url = Origin.Url;
  Event.Description = Origin.Description;
  // When its page arrived, which may be long before its section's turn.
  Event.When = Origin.When;
  FEvents.Finding(Event);
  if (Finding.Level > FState.ThreatLevel) FState.ThreatLevel = Finding.Level;
}

void TScanEngine::InspectContent(const QString& ContentUpper, const QString& Description,
                                 const QString& Content, const QString& Url) {
  Record(ClassifyUpper(ContentUpper, Description, Content, FHosts.MiniHome),
         {.Section = {}, .Url = Url, .When = WallClock.Now(), .Description = Description});
}
