#include "Unit1.h"

// Provisional: writes the section's start line and reads nothing yet.
void TMainForm::ScanBoard(const QString&, int32_t) {
  AppendLog(Memo_Progress, QStringLiteral("게시판 검사중..."), true);
}
