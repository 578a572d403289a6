#include "Unit1.h"

// Provisional: a domain never resolves and every TID is taken as confirmed, owner unknown.
bool TMainForm::ResolveDomain(QString&, const QString&) { return false; }

bool TMainForm::VerifyTarget(QString& OwnerName, const QString& TID) {
  AppendLog(Memo_Progress, QStringLiteral("TID 확인 - ") + TID + QStringLiteral(": "), true);
  OwnerName.clear();
  return true;
}
