#include "ExParser.h"

namespace {

// 1-based place of Marker in Text, 0 when absent; an empty marker or text is never found.
qint64 Find(QStringView Text, const QString& Marker) {
  if (Marker.isEmpty() || Text.isEmpty()) return 0;
  return Text.indexOf(Marker, 0, Qt::CaseSensitive) + 1;
}

}  // namespace

// The window is a view into Source rather than a copy, so reading a page item by item costs
// time in proportion to the page, not to items times page. Only the low 32 bits of the
// position and the length take part, as in the cursor's original 32-bit string arithmetic.
QStringView TExParser::Window(qint64 WindowLength) const {
  const qint64 Length = WindowLength > 0 ? WindowLength : MaxLength;
  qint64 Start = static_cast<qint32>(Position);
  if (Start < 1) Start = 1;
  const qint64 Count = static_cast<qint32>(Length);
  if (Count <= 0 || Start > Source.size()) return {};
  return QStringView(Source).mid(Start - 1, qMin<qint64>(Count, Source.size() - (Start - 1)));
}

bool TExParser::SkipPast(const QString& Marker, qint64 WindowLength) {
  const qint64 P = Find(Window(WindowLength), Marker);
  if (P == 0) return false;
  Position = Position + P + Marker.size() - 1 + Step;
  return true;
}

bool TExParser::ExtractBetween(QString& Text, const QString& StartMarker, const QString& EndMarker,
                               qint64 WindowLength) {
  Text.clear();
  const QStringView Work = Window(WindowLength);
  const qint64 P = Find(Work, StartMarker);
  if (P == 0) return false;
  const QStringView AfterStart = Work.mid(P - 1 + StartMarker.size());
  const qint64 E = Find(AfterStart, EndMarker);
  if (E == 0) return false;
  Text = AfterStart.left(E - 1).toString();
  // Two 1-based places are added, yet 1 is subtracted only once: that is where the cursor
  // has always landed, and every reader of pages is written against it.
  Position = Position + P + StartMarker.size() + E + EndMarker.size() - 1 + Step;
  return true;
}
