// TCssUrls: the url() and @import addresses of a style attribute or a <style> element's text.
#include "scan/CssUrls.h"

#include <QLatin1StringView>

#include "scan/PostCharacters.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

bool IsCssNameCharacter(QChar C) {
  return IsAsciiAlnum(C) || C == u'-' || C == u'_' || C.unicode() >= 0x80;
}

// A CSS escape at Css[At] (the backslash) appended to Out; where the text goes on.
qsizetype CssEscape(QStringView Css, qsizetype At, QString& Out) {
  qsizetype I = At + 1;
  if (I >= Css.size()) return I;
  char32_t Code = 0;
  const qsizetype Digits = I;
  while (I < Css.size() && I - Digits < 6 && HexDigit(Css[I]) >= 0)
    Code = Code * 16 + HexDigit(Css[I++]);
  if (I == Digits) {
    if (Css[I] != u'\n') Out += Css[I];
    return I + 1;
  }
  if (I < Css.size() && IsSpace(Css[I])) ++I;
  AppendCodePoint(Out, Code);
  return I;
}

// The string that begins with the quote at Css[At], its value into Value if given; where the
// text goes on.
qsizetype CssString(QStringView Css, qsizetype At, QString* Value) {
  const QChar Quote = Css[At];
  QString Ignored;
  QString& Out = Value ? *Value : Ignored;
  qsizetype I = At + 1;
  while (I < Css.size() && Css[I] != Quote && Css[I] != u'\n') {
    if (Css[I] == u'\\') {
      I = CssEscape(Css, I, Out);
    } else if (Value) {
      Out += Css[I++];
    } else {
      ++I;
    }
  }
  return I < Css.size() ? I + 1 : I;
}

// The address of a url( whose text begins at From; where the text goes on.
qsizetype CssUrl(QStringView Css, qsizetype From, QString& Url) {
  qsizetype I = From;
  while (I < Css.size() && IsSpace(Css[I])) ++I;
  if (I < Css.size() && (Css[I] == u'"' || Css[I] == u'\'')) {
    I = CssString(Css, I, &Url);
    const qsizetype Close = Css.indexOf(u')', I);
    return Close < 0 ? Css.size() : Close + 1;
  }
  while (I < Css.size() && Css[I] != u')' && !IsSpace(Css[I])) {
    if (Css[I] == u'\\') {
      I = CssEscape(Css, I, Url);
    } else {
      Url += Css[I++];
    }
  }
  const qsizetype Close = Css.indexOf(u')', I);
  return Close < 0 ? Css.size() : Close + 1;
}

}  // namespace

bool TCssUrls::Next(TCssUrl& Found) {
  const QStringView Css = FCss;
  const qsizetype Size = Css.size();
  while (FAt < Size) {
    const qsizetype I = FAt;
    const QChar C = Css[I];
    if (C == u'/' && I + 1 < Size && Css[I + 1] == u'*') {
      const qsizetype End = Css.indexOf(u"*/", I + 2);
      FAt = End < 0 ? Size : End + 2;
    } else if (C == u'"' || C == u'\'') {
      FAt = CssString(Css, I, nullptr);
    } else if (C == u'\\') {
      FAt = I + 2;
    } else if ((C == u'u' || C == u'U') && StartsAt(Css, I, "url("_L1) &&
               (I == 0 || !IsCssNameCharacter(Css[I - 1]))) {
      Found = {.Url = {}, .At = I, .Import = false};
      FAt = CssUrl(Css, I + 4, Found.Url);
      return true;
    } else if (C == u'@' && FImports && StartsAt(Css, I + 1, "import"_L1)) {
      FAt = I + 7;
      while (FAt < Size && IsSpace(Css[FAt])) ++FAt;
      Found = {.Url = {}, .At = I, .Import = true};
      if (FAt < Size && (Css[FAt] == u'"' || Css[FAt] == u'\'')) {
        FAt = CssString(Css, FAt, &Found.Url);
        return true;
      }
      if (StartsAt(Css, FAt, "url("_L1)) {
        FAt = CssUrl(Css, FAt + 4, Found.Url);
        return true;
      }
    } else {
      FAt = I + 1;
    }
  }
  return false;
}
