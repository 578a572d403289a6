// sentavi-scan's progress: the line on a terminal, redrawn in place and taken away at the end,
// and the line a log gets now and then elsewhere.
#include "cli/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <cwchar>

namespace {

void WriteAll(const QByteArray& Bytes) {
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Written = write(STDERR_FILENO, Bytes.constData() + Done, Bytes.size() - Done);
    if (Written <= 0) return;  // a progress line is not worth an error of its own
    Done += Written;
  }
}

int TerminalColumns() {
  winsize Size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  return 80;
}

// Columns a character takes on a terminal; a character the C library does not know (outside a
// UTF-8 locale, every non-ASCII one) is taken as wide, so that the line never grows too long.
int ColumnsOf(char32_t Code) {
  const int Width = wcwidth(static_cast<wchar_t>(Code));
  if (Width >= 0) return Width;
  return Code < 0x80 ? 1 : 2;
}

// The targets a minute so far, and what is left at that rate; empty until one is reported.
QString RateAndLeft(const TRunProgress& Progress, const QString& Rate, const QString& Left) {
  if (Progress.Done == 0 || Progress.ElapsedMs <= 0) return {};
  QString Text = Rate.arg(RateText(Progress.Done, Progress.ElapsedMs));
  if (Progress.Total > Progress.Done) {
    const qint64 LeftMs = Progress.ElapsedMs * (Progress.Total - Progress.Done) / Progress.Done;
    Text += Left.arg(DurationText(LeftMs));
  }
  return Text;
}

}  // namespace

QString DurationText(qint64 Milliseconds) {
  if (Milliseconds < 60000)
    return QStringLiteral("%1 s").arg(
        QString::number(static_cast<double>(Milliseconds) / 1000.0, 'f', 1));
  const qint64 Seconds = Milliseconds / 1000;
  if (Seconds < 3600) return QStringLiteral("%1 min %2 s").arg(Seconds / 60).arg(Seconds % 60);
  return QStringLiteral("%1 h %2 min").arg(Seconds / 3600).arg(Seconds / 60 % 60);
}

QString RateText(qint64 Count, qint64 Milliseconds) {
  const double PerMinute = static_cast<double>(Count) * 60000.0 / static_cast<double>(Milliseconds);
  return QString::number(PerMinute, 'f', PerMinute < 10 ? 2 : PerMinute < 100 ? 1 : 0);
}

QString TProgressLine::LogLineFor(const TRunProgress& Progress) {
  const QString Done = Progress.Total < 0
                           ? QString::number(Progress.Done)
                           : QStringLiteral("%1 of %2").arg(Progress.Done).arg(Progress.Total);
  return QStringLiteral("%1 targets reported in %2").arg(Done, DurationText(Progress.ElapsedMs)) +
         RateAndLeft(Progress, QStringLiteral(", %1 per minute"),
                     QStringLiteral(", about %1 left"));
}

QString TProgressLine::LineFor(const TRunProgress& Progress, int Columns) {
  QString Target = Progress.Target;
  for (QChar& C : Target) {
    if (C.category() == QChar::Other_Control || C.category() == QChar::Other_Format)
      C = QChar::ReplacementCharacter;
  }
  // A list read as it comes has no total yet.
  const QString Done = Progress.Total < 0
                           ? QString::number(Progress.Done)
                           : QStringLiteral("%1/%2").arg(Progress.Done).arg(Progress.Total);
  const QString Full =
      QStringLiteral("sentavi-scan %1  %2  pages %3  items %4")
          .arg(Done, Target)
          .arg(Progress.Pages)
          .arg(Progress.Items) +
      RateAndLeft(Progress, QStringLiteral("  %1/min"), QStringLiteral("  %1 left"));
  // The last column stays free: a terminal that wraps at it would otherwise move the cursor.
  QString Line;
  int Used = 0;
  for (const char32_t Code : Full.toUcs4()) {
    const int Width = ColumnsOf(Code);
    if (Used + Width > Columns - 1) break;
    Used += Width;
    Line += QString::fromUcs4(&Code, 1);
  }
  return Line;
}

void TProgressLine::Show(const TRunProgress& Progress, bool Now) {
  if (!FShown) return;
  if (!Now && FLastDrawn.isValid() && FLastDrawn.elapsed() < RedrawInterval) return;
  FLastDrawn.start();
  // Back to the start of the line, the new text, and the rest of the old one erased.
  WriteAll("\r" + LineFor(Progress, TerminalColumns()).toUtf8() + "\x1b[K");
  FDrawn = true;
}

void TProgressLine::Clear() {
  if (!FDrawn) return;
  WriteAll("\r\x1b[K");
  FDrawn = false;
}
