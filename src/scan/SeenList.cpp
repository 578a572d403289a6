// The seen list of a section: keys compared whole, without regard to letter case.
#include "scan/SeenList.h"

#include <QChar>

// Qt's case-insensitive comparison folds each UTF-16 unit on its own, except that a low
// surrogate right after a high one stands for the whole code point, folded; a high surrogate
// and a lone low one compare as they are. Folding the same way keeps its rule exactly, so a
// key found before is found now and no other.
std::u32string TSeenList::Folded(const QString& Key) {
  std::u32string Units;
  Units.reserve(static_cast<size_t>(Key.size()));
  char32_t Previous = 0;
  for (const QChar Unit : Key) {
    char32_t Point = Unit.unicode();
    if (QChar::isLowSurrogate(Point) && QChar::isHighSurrogate(Previous)) {
      Point = QChar::surrogateToUcs4(static_cast<char16_t>(Previous), static_cast<char16_t>(Point));
    }
    Previous = Unit.unicode();
    Units.push_back(QChar::toCaseFolded(Point));
  }
  return Units;
}

bool TSeenList::Insert(const QString& Key) { return FKeys.insert(Folded(Key)).second; }

bool TSeenList::Contains(const QString& Key) const { return FKeys.count(Folded(Key)) > 0; }
