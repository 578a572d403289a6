// The engine's part that moves the progress bar as sections and pages come and go.
#include <algorithm>

#include "scan/ScanEngine.h"
#include "scan/ScanState.h"

namespace {

// The place of Item's section among the turns.
std::size_t TurnOf(TCheckItem Item) {
  const auto Found =
      std::find_if(Sections.begin(), Sections.end(),
                   [Item](const TSection& Section) { return Section.CheckItem == Item; });
  return static_cast<std::size_t>(Found - Sections.begin());
}

}  // namespace

void TScanEngine::BeginProgress(int32_t ItemLimit) {
  TScanRun::TProgress& P = FRun.Progress;
  P = {};
  P.Running = true;
  int Total = 0;
  for (const TSection& Section : CheckItems) {
    // Only a section with a share is asked whether it is ticked.
    if (Section.ProgressShare == 0 || !IsItemChecked(Section.CheckItem)) continue;
    P.Part[Section.CheckItem] = Section.ProgressShare * (ItemLimit + 1);
    Total += P.Part[Section.CheckItem];
  }
  // With no section there is nothing to count, yet a bar must not turn "busy" at 0.
  P.Maximum = std::max(1, Total);
  P.Value = 0;
  FEvents.Progress(P.Value, P.Maximum);
}

void TScanEngine::ItemHandled() {
  TScanRun::TProgress& P = FRun.Progress;
  if (!P.Running || P.Turn >= Sections.size()) return;
  // A section ticked only after the scan started has no part of the bar to fill.
  if (P.InSection >= P.Part[Sections[P.Turn].CheckItem]) return;
  ++P.InSection;
  SetProgress(P.Value + 1);
}

void TScanEngine::SectionDone(TCheckItem Item) {
  TScanRun::TProgress& P = FRun.Progress;
  if (!P.Running) return;
  // After a Stop the progress stays where the scan got to.
  if (P.Part[Item] > 0 && FState.StopFlag == 0) SetProgress(P.Value + P.Part[Item] - P.InSection);
  P.Turn = TurnOf(Item) + 1;
  P.InSection = 0;
}

void TScanEngine::SetProgress(int Value) {
  FRun.Progress.Value = Value;
  FEvents.Progress(Value, FRun.Progress.Maximum);
}
