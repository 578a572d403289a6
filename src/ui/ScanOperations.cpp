// TMainForm's scan: Start and Stop, the steps of a scan on their own, and what the engine's
// events do to the panes, the progress bar and assistive technology.
#include <QAccessible>
#include <QCoreApplication>
#include <algorithm>

#include "scan/RunToEnd.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
#include "ui/MainForm.h"
#include "ui/MainFormScan.h"

int32_t TMainForm::UnreadablePages() const { return FEngine.UnreadablePages(); }
bool TMainForm::HasSession() const { return FEngine.HasSession(); }
int TMainForm::HighestTransfers() const { return FEngine.HighestTransfers(); }

void TMainForm::Button_StopClick(QObject*) { FEngine.Stop(); }

void TMainForm::Button_ScanClick(QObject*) {
  const QString TargetText = Edit_Target->text();
  if (TargetText.isEmpty()) return;
  // A scan that looks at nothing would end with a clean verdict over nothing: it does not start.
  if (std::none_of(CheckItems.begin(), CheckItems.end(),
                   [this](const TSection& Section) { return IsItemChecked(Section.CheckItem); })) {
    Memo_Progress->Clear();
    Memo_Result->Clear();
    AppendLog(Memo_Progress, ScanTexts::NoItemChecked, true);
    // The panes no longer show the last scan: its report goes with them.
    FScan->Kept = false;
    return;
  }

  // Whichever way the run ends, the session is released and the controls come back to idle.
  struct TRunGuard {
    TMainForm* Form;
    ~TRunGuard() { Form->EndScan(); }
  };
  FScanning = true;
  TRunGuard Guard{this};
  const TScanKind& Kind = ScanKindOf(RadioGroup_Mode->ItemIndex());
  Button_Scan->setEnabled(false);
  Button_Stop->setEnabled(true);
  Edit_Target->setEnabled(false);
  // The panes are cleared before the engine writes the start line.
  Memo_Progress->Clear();
  Memo_Result->Clear();
  Button_Scan->setAccessibleDescription(QString());
  BeginReport(Kind, TargetText);
  FEngine.Begin(Kind);
  QCoreApplication::processEvents();

  // The window goes on handling its events while the scan waits for pages, as under a modal
  // dialog; Start and the target box stay disabled meanwhile.
  RunToEnd(FEngine.Run(TargetText, !RadioButton_TID->isChecked()),
           [this] { FEngine.Stop(TScanEngine::TStop::AtOnce); });
}

void TMainForm::EndScan() {
  FEngine.End();
  KeepReport();
  Button_Scan->setEnabled(true);
  Button_Stop->setEnabled(false);
  Edit_Target->setEnabled(true);
  PaintProgressNow();
  Button_Scan->setFocus(Qt::OtherFocusReason);
  FScanning = false;
  // A close asked for during the scan is carried out now that the scan is over.
  if (FCloseRequested) {
    FCloseRequested = false;
    close();
  }
}

bool TMainForm::ResolveDomain(QString& TID, const QString& Domain) {
  return FEngine.ResolveDomain(TID, Domain);
}

bool TMainForm::VerifyTarget(QString& OwnerName, const QString& TID) {
  return FEngine.VerifyTarget(OwnerName, TID);
}

void TMainForm::ScanSection(const TSection& Section, const QString& TID, int32_t ItemLimit) {
  if (Section.Crawl != nullptr) FEngine.ScanSection(Section.CheckItem, TID, ItemLimit);
}

// The operations by section's name delegate to the one for any section.
void TMainForm::ScanIntro(const QString& TID, int32_t ItemLimit) {
  ScanSection(SectionOf(ciIntro), TID, ItemLimit);
}
void TMainForm::ScanBoard(const QString& TID, int32_t ItemLimit) {
  ScanSection(SectionOf(ciBoard), TID, ItemLimit);
}
void TMainForm::ScanDiary(const QString& TID, int32_t ItemLimit) {
  ScanSection(SectionOf(ciDiary), TID, ItemLimit);
}
void TMainForm::ScanPhotoAlbum(const QString& TID, int32_t ItemLimit) {
  ScanSection(SectionOf(ciPhotoAlbum), TID, ItemLimit);
}

void TMainForm::InspectContent(const QString& ContentUpper, const QString& Description) {
  FEngine.InspectContent(ContentUpper, Description);
}

void TMainForm::TPaneEvents::StatusLine(const QString& Text, const QDateTime& When) {
  FForm.AppendLine(FForm.Memo_Progress, FForm.TimeStamp(When) + Text, QString());
  FForm.FScan->ReportEvents.StatusLine(Text, When);
}

void TMainForm::TPaneEvents::ResultLine(const QString& Text) {
  FForm.AppendLog(FForm.Memo_Result, Text, false);
  FForm.FScan->ReportEvents.ResultLine(Text);
}

void TMainForm::TPaneEvents::Finding(const TScanFinding& Finding) {
  FForm.AppendLine(FForm.Memo_Result,
                   (Finding.Stamped ? FForm.TimeStamp(Finding.When) : QString()) + Finding.Line,
                   Finding.Reason);
  FForm.FScan->ReportEvents.Finding(Finding);
}

void TMainForm::TPaneEvents::PageUnreadable(const TUnreadablePage& Page) {
  FForm.AppendLine(FForm.Memo_Progress, FForm.TimeStamp(Page.When) + Page.Line, QString());
  FForm.FScan->ReportEvents.PageUnreadable(Page);
}

void TMainForm::TPaneEvents::Progress(int Value, int Maximum) {
  if (FForm.FBarBusy) {
    FForm.FBarMaximum = Maximum;
    FForm.FBarValue = Value;
    return;
  }
  if (FForm.ProgressBar_Scan->maximum() != Maximum) FForm.ProgressBar_Scan->setRange(0, Maximum);
  FForm.SetProgressValue(Value);
}

void TMainForm::TPaneEvents::Ended(const TScanEnd& End) {
  FForm.FScan->ReportEvents.Ended(End);
  FForm.AnnounceEnd(End);
}

void TMainForm::TPaneEvents::TargetPageAwaited(bool Awaited) { FForm.ShowBusy(Awaited); }

// A screen reader is told how the scan ended, although its lines went into panes without the
// focus: the result pane's last line when the scan completed (the verdict), else the line that
// ended it. A verdict over pages that could not be read or posts that could not be examined
// comes after the line that says so, as the pane shows it above the verdict: a clean verdict
// heard alone would pass for a complete scan. The focus then comes to Start, which carries the
// same text as its description until the next scan.
void TMainForm::AnnounceEnd(const TScanEnd& End) {
  QString Line = End.Line;
  if (End.Kind == TScanEnd::Completed) {
    QStringList Told;
    if (End.UnreadablePages > 0) Told << ScanTexts::PagesUnread(End.UnreadablePages);
    if (End.ItemsUnexamined > 0) Told << ScanTexts::ItemsUnexamined(End.ItemsUnexamined);
    Told << Memo_Result->LastLine();
    Line = Told.join(u' ');
  }
  Button_Scan->setAccessibleDescription(Line);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent Announcement(Memo_Result, Line);
  QAccessible::updateAccessibility(&Announcement);
#endif
}

// While a page of the target is awaited, the scan has nothing to count: the bar shows that it
// is busy, and takes its value back when the answer comes.
void TMainForm::ShowBusy(bool Busy) {
  // Outside a scan (a step called on its own) nothing moves the bar.
  if (Busy == FBarBusy || (Busy && !FScanning)) return;
  if (Busy) {
    PaintProgressNow();
    FBarMaximum = ProgressBar_Scan->maximum();
    FBarValue = ProgressBar_Scan->value();
    FBarBusy = true;
    ProgressBar_Scan->setRange(0, 0);
    return;
  }
  FBarBusy = false;
  ProgressBar_Scan->setRange(0, FBarMaximum);
  ProgressBar_Scan->setValue(FBarValue);
}

void TMainForm::TPaneEvents::BatchBegins() { FForm.FPaintHeld = true; }

void TMainForm::TPaneEvents::BatchEnds() {
  FForm.FPaintHeld = false;
  QCoreApplication::sendPostedEvents(&FForm, QEvent::UpdateRequest);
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
