#include "Unit1.h"

// Provisional: writes the section's start line and reads nothing yet.
void TMainForm::ScanDiary(const QString&, int32_t) {
  AppendLog(Memo_Progress, QStringLiteral("다이어리 검사중..."), true);
}
