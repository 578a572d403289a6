#include <QCoreApplication>

#include "ExString.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

QString Verdict(int32_t Level, const QString& OwnerName) {
  auto Warning = [&](const QString& Sentence) {
    return LineBreak + QStringLiteral("경고: ") + OwnerName + Sentence;
  };
  switch (Level) {
    case flKnown:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있습니다!"));
    case flLikely:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 높습니다!"));
    case flPossible:
      return Warning(QStringLiteral("은(는) 방문자 추적기를 사용하고 있을 가능성이 있습니다."));
    default:
      return LineBreak +
             QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.");
  }
}

// "0.000": whole seconds, the regional decimal separator, exactly the milliseconds.
QString ElapsedSeconds(uint32_t Milliseconds, const QString& DecimalSeparator) {
  return QString::number(Milliseconds / 1000) + DecimalSeparator +
         QStringLiteral("%1").arg(Milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

void TMainForm::Button_StopClick(QObject*) { StopFlag = 1; }

void TMainForm::Button_ScanClick(QObject*) {
  const QString TargetText = Edit_Target->text();
  if (TargetText.isEmpty()) return;

  // Whichever way the run ends, the client is freed and the controls come back to idle.
  struct TRunGuard {
    TMainForm* Form;
    ~TRunGuard() { Form->EndScan(); }
  };
  FScanning = true;
  TRunGuard Guard{this};
  FHttp = std::make_unique<THttpClient>(HttpLimits);
  Button_Scan->setEnabled(false);
  Button_Stop->setEnabled(true);
  Edit_Target->setEnabled(false);

  ThreatLevel = 0;
  StopFlag = 0;
  TrackerCount = 0;
  SuspectCount = 0;
  FUnreadablePages = 0;

  const TScanKind& Kind = ScanKindOf(RadioGroup_Mode->ItemIndex());
  BeginProgress(Kind.ItemLimit);
  const uint32_t StartTick = TickCounter();

  Memo_Progress->Clear();
  Memo_Result->Clear();
  AppendLog(Memo_Progress, QStringLiteral("검사 시작 - ") + Kind.Name.toString(), true);
  QCoreApplication::processEvents();

  QString TID = TrimControls(TargetText);
  if (!RadioButton_TID->isChecked()) {
    QString Resolved;
    if (!ResolveDomain(Resolved, TID)) {
      AppendLog(Memo_Progress, FDomainFailure, true);
      return;
    }
    TID = Resolved;
  }

  QString OwnerName;
  if (!VerifyTarget(OwnerName, TID)) return;

  using TSection = void (TMainForm::*)(const QString&, int32_t);
  const std::pair<TCheckItem, TSection> Sections[] = {{ciIntro, &TMainForm::ScanIntro},
                                                      {ciDiary, &TMainForm::ScanDiary},
                                                      {ciPhotoAlbum, &TMainForm::ScanPhotoAlbum},
                                                      {ciBoard, &TMainForm::ScanBoard}};
  // The check items are read just before each section, so a change made during the scan
  // counts for every section still to come.
  for (const auto& [Item, Scan] : Sections) {
    if (StopFlag == 0 && IsItemChecked(Item)) (this->*Scan)(TID, Kind.ItemLimit);
    SectionDone(Item);
  }

  if (StopFlag > 0) {
    AppendLog(Memo_Progress, QStringLiteral("검사 중단"), true);
    return;
  }
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
  const uint32_t Elapsed = TickCounter() - StartTick;
  AppendLog(Memo_Progress,
            QStringLiteral("검사 완료 - 소요시간: ") +
                ElapsedSeconds(Elapsed, WallClock.DecimalSeparator) + QStringLiteral("초"),
            true);
  if (!Memo_Result->IsEmpty()) AppendLog(Memo_Result, QString(), false);
  AppendLog(
      Memo_Result,
      QString::number(SuspectCount) + QStringLiteral("개의 의심스러운 항목이 발견되었습니다."),
      false);
  AppendLog(Memo_Result,
            QString::number(TrackerCount) + QStringLiteral("개의 방문자 추적기가 발견되었습니다."),
            false);
  // Findings over pages that were never read are no clean bill of health.
  if (FUnreadablePages > 0)
    AppendLog(Memo_Result,
              QString::number(FUnreadablePages) +
                  QStringLiteral("개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다."),
              false);
  AppendLog(Memo_Result, Verdict(ThreatLevel, ShortenForPane(OwnerName, ShownOwnerNameLength)),
            false);
}

void TMainForm::EndScan() {
  FHttp.reset();
  Button_Scan->setEnabled(true);
  Button_Stop->setEnabled(false);
  Edit_Target->setEnabled(true);
  EndProgress();
  Button_Scan->setFocus(Qt::OtherFocusReason);
  FScanning = false;
  // A close asked for during the scan is carried out now that the scan is over.
  if (FCloseRequested) {
    FCloseRequested = false;
    close();
  }
}
