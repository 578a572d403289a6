// TExParser: the extraction cursor that every reader of a page moves through it.
#include "text/ExParser.h"

namespace {

// Markers per cursor are few (a crawler's page has half a dozen); past this many, the oldest
// search is forgotten.
constexpr size_t RememberedSearches = 16;

}  // namespace

// The window is a stretch of Source rather than a copy, so reading a page item by item costs
// time in proportion to the page, not to items times page. The window is cut with 32-bit
// arithmetic: only the low 32 bits of the position and the length serve as index and count,
// so that a position or length beyond 2^31 - 1 (which no text reaches) cuts the same window
// whatever wider value a caller leaves there.
TExParser::TStretch TExParser::Window(qint64 WindowLength) const {
  const qint64 Length = WindowLength > 0 ? WindowLength : MaxLength;
  qint64 Start = static_cast<qint32>(Position);
  if (Start < 1) Start = 1;
  const qint64 Count = static_cast<qint32>(Length);
  if (Count <= 0 || Start > Source.size()) return {};
  return {Start - 1, qMin<qint64>(Count, Source.size() - (Start - 1))};
}

// 0-based place in Source of Marker's first occurrence inside the stretch, -1 when there is
// none; an empty marker or stretch holds none.
qsizetype TExParser::Search(const QString& Marker, TStretch In) {
  if (Marker.isEmpty() || In.Length <= 0) return -1;
  if (In.Start + In.Length < Source.size()) {
    const qsizetype At = QStringView(Source).sliced(In.Start, In.Length).indexOf(Marker);
    return At < 0 ? -1 : In.Start + At;
  }
  return SearchToEnd(Marker, In.Start);
}

// An item that a crawler passes over moves the cursor only a little, yet each of its markers
// that the page lacks would be sought to the end of the page once more: time that grows with
// the square of the page. A search to the end is therefore remembered, and a later search for
// the same marker from a place between where that one began and what it found (or from
// anywhere after it, if it found nothing) has the same answer.
qsizetype TExParser::SearchToEnd(const QString& Marker, qsizetype From) {
  // Callers assign Source, and may change it in place; either gives it another buffer, since
  // the one searched is shared with FSearchedSource.
  if (Source.constData() != FSearchedSource.constData() ||
      Source.size() != FSearchedSource.size()) {
    FSearchedSource = Source;
    FSearches.clear();
    FOldestSearch = 0;
  }
  TSearch* Entry = nullptr;
  for (TSearch& S : FSearches) {
    if (S.Marker == Marker) {
      Entry = &S;
      break;
    }
  }
  if (Entry != nullptr && From >= Entry->From && (Entry->Found < 0 || From <= Entry->Found)) {
    return Entry->Found;
  }
  if (Entry == nullptr) {
    if (FSearches.size() < RememberedSearches) {
      Entry = &FSearches.emplace_back();
    } else {
      Entry = &FSearches[FOldestSearch];
      FOldestSearch = (FOldestSearch + 1) % RememberedSearches;
    }
    Entry->Marker = Marker;
  }
  Entry->From = From;
  Entry->Found = QStringView(Source).indexOf(Marker, From);
  return Entry->Found;
}

bool TExParser::SkipPast(const QString& Marker, qint64 WindowLength) {
  const TStretch Work = Window(WindowLength);
  const qsizetype At = Search(Marker, Work);
  if (At < 0) return false;
  const qint64 P = At - Work.Start + 1;
  Position = Position + P + Marker.size() - 1 + Step;
  return true;
}

bool TExParser::ExtractBetween(QString& Text, const QString& StartMarker, const QString& EndMarker,
                               qint64 WindowLength) {
  Text.clear();
  const TStretch Work = Window(WindowLength);
  const qsizetype StartAt = Search(StartMarker, Work);
  if (StartAt < 0) return false;
  const qint64 P = StartAt - Work.Start + 1;
  const qsizetype AfterStart = StartAt + StartMarker.size();
  const qsizetype EndAt = Search(EndMarker, {AfterStart, Work.Start + Work.Length - AfterStart});
  if (EndAt < 0) return false;
  const qint64 E = EndAt - AfterStart + 1;
  Text = QStringView(Source).sliced(AfterStart, EndAt - AfterStart).toString();
  // Two 1-based places are added, yet 1 is subtracted only once: that is where the cursor
  // has always landed, and every reader of pages is written against it.
  Position = Position + P + StartMarker.size() + E + EndMarker.size() - 1 + Step;
  return true;
}
