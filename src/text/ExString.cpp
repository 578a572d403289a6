#include "ExString.h"

QString DigitsOnly(const QString& Text) {
  QString Digits;
  for (const QChar C : Text) {
    if (C >= u'0' && C <= u'9') Digits.append(C);
  }
  return Digits;
}

QString UpperCaseAscii(const QString& Text) {
  QString Upper = Text;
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
  return Text.mid(First, Last - First);
}
