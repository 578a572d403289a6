// The engine's part that moves the progress bar as sections and pages come and go.
#include <algorithm>

#include "scan/ScanEngine.h"
#include "scan/ScanState.h"

void TScanEngine::BeginProgress(int32_t ItemLimit) {
  TScanRun::TProgress& P = FRun.Progress;
  P = {};
  P.Running = true;
  P.Share = ItemLimit + 1;
  int32_t Ticked = 0;
  for (int Item = ciIntro; Item <= ciBoard; ++Item) {
    P.Counted[Item] = IsItemChecked(static_cast<TCheckItem>(Item));
    if (P.Counted[Item]) ++Ticked;
  }
  // With no section there is nothing to count, yet a bar must not turn "busy" at 0.
  P.Maximum = std::max(1, P.Share * Ticked);
  P.Value = 0;
  FEvents.Progress(P.Value, P.Maximum);
}

void TScanEngine::ItemHandled() {
  TScanRun::TProgress& P = FRun.Progress;
  // A section ticked only after the scan started has no part of the bar to fill.
  if (!P.Running || P.Section > ciBoard || !P.Counted[P.Section]) return;
  if (P.InSection >= P.Share) return;
  ++P.InSection;
  SetProgress(P.Value + 1);
}

void TScanEngine::SectionDone(TCheckItem Item) {
  TScanRun::TProgress& P = FRun.Progress;
  if (!P.Running) return;
  // After a Stop the progress stays where the scan got to.
  if (P.Counted[Item] && FState.StopFlag == 0) SetProgress(P.Value + P.Share - P.InSection);
  // The sections run in the order of their items.
  P.Section = Item + 1;
  P.InSection = 0;
}

void TScanEngine::SetProgress(int Value) {
  FRun.Progress.Value = Value;
  FEvents.Progress(Value, FRun.Progress.Maximum);
}
