#include <algorithm>

#include "ScanState.h"
#include "Unit1.h"

void TMainForm::BeginProgress(int32_t ItemLimit) {
  FProgress = {};
  FProgress.Running = true;
  FProgress.Share = ItemLimit + 1;
  int32_t Sections = 0;
  for (int Item = ciIntro; Item <= ciBoard; ++Item) {
    FProgress.Counted[Item] = IsItemChecked(static_cast<TCheckItem>(Item));
    if (FProgress.Counted[Item]) ++Sections;
  }
  // With no section there is nothing to count, yet the bar must not turn "busy" at 0.
  ProgressBar_Scan->setRange(0, std::max(1, FProgress.Share * Sections));
  ProgressBar_Scan->setValue(0);
}

void TMainForm::ItemExamined() {
  // A section ticked only after the scan started has no part of the bar to fill.
  if (!FProgress.Running || FProgress.Section > ciBoard || !FProgress.Counted[FProgress.Section])
    return;
  if (FProgress.InSection >= FProgress.Share) return;
  ++FProgress.InSection;
  SetProgressValue(ProgressBar_Scan->value() + 1);
}

void TMainForm::SectionDone(TCheckItem Item) {
  if (!FProgress.Running) return;
  // After a Stop the bar stays where the scan got to.
  if (FProgress.Counted[Item] && StopFlag == 0) {
    SetProgressValue(ProgressBar_Scan->value() + FProgress.Share - FProgress.InSection);
  }
  // The sections run in the order of their items.
  FProgress.Section = Item + 1;
  FProgress.InSection = 0;
}

void TMainForm::EndProgress(bool Completed) {
  FProgress.Running = false;
  // Full only for a scan that completed: one stopped or cancelled shows how far it got.
  if (Completed) ProgressBar_Scan->setValue(ProgressBar_Scan->maximum());
  PaintProgressNow();
}

// The bar painted at every step cost more than the scan's own work (a paint at once for every
// visible change); it takes every value, but is painted at most every BarPaintInterval.
void TMainForm::SetProgressValue(int Value) {
  const auto Now = std::chrono::steady_clock::now();
  if (!FBarPaintDue.isActive() && Now - FBarPainted >= BarPaintInterval) {
    FBarPainted = Now;
    ProgressBar_Scan->setValue(Value);
    return;
  }
  ProgressBar_Scan->setUpdatesEnabled(false);
  ProgressBar_Scan->setValue(Value);
  if (!FBarPaintDue.isActive())
    FBarPaintDue.start(
        std::chrono::ceil<std::chrono::milliseconds>(BarPaintInterval - (Now - FBarPainted)));
}

void TMainForm::PaintProgressNow() {
  FBarPaintDue.stop();
  if (ProgressBar_Scan->updatesEnabled()) return;
  FBarPainted = std::chrono::steady_clock::now();
  // Enabled again, the bar is painted at the next turn of the event loop with its last value.
  ProgressBar_Scan->setUpdatesEnabled(true);
}
