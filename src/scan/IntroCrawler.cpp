#include "Unit1.h"

// Provisional: writes the section's start line and reads nothing yet.
void TMainForm::ScanIntro(const QString&, int32_t) {
  AppendLog(Memo_Progress, QStringLiteral("소개 검사중..."), true);
}
