#pragma once

#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <string>

// The cursor's rules followed literally: copied windows, a naive search, 64-bit arithmetic.
// The cursor works on stretches of its text, with a 32-bit cut and remembered searches, so the
// two agree only if both are right; the fuzz target and the cursor's tests hold it against
// this.
struct TExParserModel {
  static constexpr qint64 Int32Max = std::numeric_limits<qint32>::max();

  std::u16string Source;
  qint64 Position = 1;
  qint64 Step = 1;
  qint64 MaxLength = Int32Max;

  std::u16string Window(qint64 WindowLength) const {
    const qint64 Length = WindowLength > 0 ? WindowLength : MaxLength;
    const qint64 Start = std::max<qint64>(Position, 1);
    if (Length <= 0 || Start > static_cast<qint64>(Source.size())) return {};
    return Source.substr(Start - 1, Length);
  }

  static qint64 Find(const std::u16string& Text, const std::u16string& Marker) {
    if (Marker.empty() || Text.empty() || Marker.size() > Text.size()) return 0;
    for (size_t I = 0; I + Marker.size() <= Text.size(); ++I) {
      if (std::equal(Marker.begin(), Marker.end(), Text.begin() + I)) return I + 1;
    }
    return 0;
  }

  bool SkipPast(const std::u16string& Marker, qint64 WindowLength) {
    const qint64 P = Find(Window(WindowLength), Marker);
    if (P == 0) return false;
    Position = Position + P + static_cast<qint64>(Marker.size()) - 1 + Step;
    return true;
  }

  bool ExtractBetween(std::u16string& Text, const std::u16string& StartMarker,
                      const std::u16string& EndMarker, qint64 WindowLength) {
    Text.clear();
    const std::u16string Work = Window(WindowLength);
    const qint64 P = Find(Work, StartMarker);
    if (P == 0) return false;
    const std::u16string Rest = Work.substr(P - 1 + StartMarker.size());
    const qint64 E = Find(Rest, EndMarker);
    if (E == 0) return false;
    Text = Rest.substr(0, E - 1);
    Position = Position + P + static_cast<qint64>(StartMarker.size()) + E +
               static_cast<qint64>(EndMarker.size()) - 1 + Step;
    return true;
  }
};
