// The text report of sentavi-scan: the window's two panes under a line naming the target.
#include "cli/TextReport.h"

namespace {

// A control character never reaches a terminal from a report's header: the target it names may
// be one that was refused for holding one.
QString Printable(const QString& Text) {
  QString Shown = Text;
  for (QChar& C : Shown) {
    if (C.category() == QChar::Other_Control) C = QChar::ReplacementCharacter;
  }
  return Shown;
}

}  // namespace

QByteArray TextReport(const TScanReport& Report) {
  const QString Header =
      QStringLiteral("== 대상: ") +
      (Report.Target.ByDomain ? QStringLiteral("도메인 ") : QStringLiteral("TID ")) +
      Printable(Report.Target.Text) + QStringLiteral(" ==\r\n");
  return (Header + QStringLiteral("== 상태 ==\r\n") + Report.Status.Text() +
          QStringLiteral("\r\n== 결과 ==\r\n") + Report.Result.Text() + QStringLiteral("\r\n"))
      .toUtf8();
}
