#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The characters as the parts of the post reader test them. Markup, style sheets, scripts and
// URL schemes are ASCII where it matters: no Unicode case folding is needed, and none is paid
// for. Inline, since the readers ask them of every character of a post.
namespace PostCharacters {

// The blanks of HTML and CSS.
inline bool IsSpace(QChar C) {
  const char16_t U = C.unicode();
  return U == u' ' || U == u'\t' || U == u'\n' || U == u'\f' || U == u'\r';
}

inline bool IsAsciiLetter(QChar C) {
  const char16_t U = C.unicode();
  return (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z');
}

inline bool IsAsciiAlnum(QChar C) { return IsAsciiLetter(C) || (C >= u'0' && C <= u'9'); }

// The value of a hexadecimal digit; -1 for any other character.
inline int HexDigit(QChar C) {
  const char16_t U = C.unicode();
  if (U >= u'0' && U <= u'9') return U - u'0';
  if (U >= u'a' && U <= u'f') return U - u'a' + 10;
  if (U >= u'A' && U <= u'F') return U - u'A' + 10;
  return -1;
}

// Whether Text at At holds Lower (ASCII, lower case) in any case of its ASCII letters.
inline bool StartsAt(QStringView Text, qsizetype At, QLatin1StringView Lower) {
  if (Text.size() - At < Lower.size()) return false;
  for (qsizetype I = 0; I < Lower.size(); ++I) {
    char16_t U = Text[At + I].unicode();
    if (U >= u'A' && U <= u'Z') U += u'a' - u'A';
    if (U != Lower[I].unicode()) return false;
  }
  return true;
}

// Whether Text is Lower in any case of its ASCII letters.
inline bool Is(QStringView Text, QLatin1StringView Lower) {
  return Text.size() == Lower.size() && StartsAt(Text, 0, Lower);
}

// The character an escape or a reference stands for, appended as UTF-16. What stands for no
// character (zero, a surrogate, beyond Unicode) is the replacement character, as browsers read
// it.
inline void AppendCodePoint(QString& Out, char32_t Code) {
  if (Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) Code = 0xFFFD;
  if (Code > 0xFFFF) {
    Out += QChar(QChar::highSurrogate(Code));
    Out += QChar(QChar::lowSurrogate(Code));
  } else {
    Out += QChar(static_cast<char16_t>(Code));
  }
}

}  // namespace PostCharacters
