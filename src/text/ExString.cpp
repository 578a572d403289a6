// Small text helpers the readers of pages share: DigitsOnly, ASCII-only upper case and the like.
#include "text/ExString.h"

QString DigitsOnly(const QString& Text) {
  QString Digits;
  for (const QChar C : Text) {
    if (C >= u'0' && C <= u'9') Digits.append(C);
  }
  return Digits;
}

QString UpperCaseAscii(const QString& Text) {
  QString Upper = Text;
  // One character replaces one, so positions stay those of Text; full Unicode upper-casing would
  // turn ß into SS.
  for (QChar& C : Upper) {
    if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - (u'a' - u'A'));
  }
  return Upper;
}

QString TrimControls(const QString& Text) {
  qsizetype First = 0;
  qsizetype Last = Text.size();
  while (First < Last && Text[First].unicode() <= 0x20) ++First;
  while (Last > First && Text[Last - 1].unicode() <= 0x20) --Last;
  // Where Text is nothing but blanks, First has met Last and the result is empty.
  return Text.mid(First, Last - First);
}

QString ShortenForPane(const QString& Text, qsizetype MaxLength) {
  QString Shown;
  Shown.reserve(qMin(Text.size(), MaxLength + 1));
  // Stops one character beyond MaxLength, enough to tell that the text must be cut: with MaxLength
  // 5, "abcdefgh" is read to "abcdef" and becomes "abcd…".
  for (qsizetype I = 0; I < Text.size() && Shown.size() <= MaxLength; ++I) {
    const QChar C = Text[I];
    if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') {
      Shown += u' ';
      ++I;
    } else if (C == u'\r' || C == u'\n' || C == QChar(0x2028) || C == QChar(0x2029)) {
      Shown += u' ';
    } else {
      Shown += C;
    }
  }
  if (Shown.size() <= MaxLength) return Shown;
  // Makes room for the ellipsis; if half a pair goes too, the result is one short of MaxLength.
  Shown.truncate(MaxLength - 1);
  // Half of a surrogate pair is no character.
  if (!Shown.isEmpty() && Shown.back().isHighSurrogate()) Shown.chop(1);
  return Shown + QChar(0x2026);
}
