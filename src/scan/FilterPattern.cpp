// Matching a filter rule's pattern and its domain= option against a request.
#include "scan/FilterPattern.h"

#include <algorithm>

#include "scan/FilterRule.h"

namespace {

// Changes ASCII letters alone, one unit for one unit, so the folded URL keeps the original's
// length and an offset such as HostAt holds in both.
char16_t Fold(char16_t C) { return C >= u'A' && C <= u'Z' ? C + (u'a' - u'A') : C; }

// What "^" stands for: anything but a letter, a digit or one of "_-.%".
bool IsSeparator(char16_t C) {
  return !IsTokenCharacter(C) && C != u'_' && C != u'-' && C != u'.' && C != u'%';
}

// Where Segment (no "*" in it) ends when it starts at At in Text, or -1. A "^" takes one
// separator, or nothing at the text's end.
qsizetype SegmentEnd(QByteArrayView Segment, QStringView Text, qsizetype At, bool MatchCase) {
  qsizetype P = At;
  for (const char C : Segment) {
    if (C == '^') {
      // P stays put, so "ads^" fits a text that ends in "ads", while a literal after such a "^"
      // fails on the size test below.
      if (P == Text.size()) continue;
      if (!IsSeparator(Text[P].unicode())) return -1;
    } else {
      if (P == Text.size()) return -1;
      // Text comes already folded unless case counts. The uchar keeps a byte above 127 from
      // turning negative where char is signed.
      const char16_t Want = MatchCase ? char16_t(uchar(C)) : Fold(char16_t(uchar(C)));
      if (Text[P].unicode() != Want) return -1;
    }
    ++P;
  }
  return P;
}

// The pattern split at its "*"s, one piece at a time.
class TSegments {
 public:
  explicit TSegments(QByteArrayView Pattern) : FRest(Pattern) {}
  bool Next(QByteArrayView& Segment, bool& Last) {
    if (FDone) return false;
    const qsizetype Star = FRest.indexOf('*');
    if (Star < 0) {
      Segment = FRest;
      FDone = true;
    } else {
      Segment = FRest.first(Star);
      FRest = FRest.sliced(Star + 1);
    }
    Last = FDone;
    return true;
  }

 private:
  QByteArrayView FRest;
  bool FDone = false;
};

// Each piece taken at its leftmost place after the one before: a later place would only leave
// the pieces after it less room.
bool MatchesFrom(QByteArrayView Pattern, QStringView Text, qsizetype Start, bool Anchored,
                 bool EndAnchor, bool MatchCase) {
  TSegments Segments(Pattern);
  QByteArrayView Segment;
  bool Last = false;
  // The end of the piece before, which no later piece may overlap: "ab*ba" with an end anchor
  // fails on "aba", since "ba" would have to start at 1 and At is 2.
  qsizetype At = Start;
  bool First = true;
  while (Segments.Next(Segment, Last)) {
    if (First && Anchored) {
      const qsizetype End = SegmentEnd(Segment, Text, At, MatchCase);
      if (End < 0 || (Last && EndAnchor && End != Text.size())) return false;
      At = End;
    } else if (Last && EndAnchor) {
      // Every character but a "^" at the end takes exactly one of the text's.
      for (qsizetype From = std::max(At, Text.size() - Segment.size()); From <= Text.size(); ++From)
        if (SegmentEnd(Segment, Text, From, MatchCase) == Text.size()) return true;
      return false;
    } else {
      qsizetype End = -1;
      // An empty piece fits at once, and one that starts with "^" can fit at the text's very end,
      // so From may reach Text.size() here.
      if (Segment.isEmpty() || Segment.front() == '^') {
        for (qsizetype From = At; From <= Text.size() && End < 0; ++From)
          End = SegmentEnd(Segment, Text, From, MatchCase);
      } else {
        // Only where its first character stands can the piece begin.
        const char16_t First =
            MatchCase ? char16_t(uchar(Segment.front())) : Fold(char16_t(uchar(Segment.front())));
        const char16_t* Units = Text.utf16();
        for (qsizetype From = At; From < Text.size() && End < 0; ++From)
          if (Units[From] == First) End = SegmentEnd(Segment, Text, From, MatchCase);
      }
      if (End < 0) return false;
      At = End;
    }
    First = false;
  }
  return true;
}

bool IsOrUnder(QStringView Host, QByteArrayView Name) {
  if (Name.size() > Host.size()) return false;
  const QStringView End = Host.last(Name.size());
  for (qsizetype I = 0; I < Name.size(); ++I)
    if (End[I].unicode() != Fold(char16_t(uchar(Name[I])))) return false;
  // For "example.com", "ads.example.com" passes, as the character at 15 - 11 - 1 = 3 is a dot;
  // "badexample.com" ends alike but has a "d" at 2.
  return Name.size() == Host.size() || Host[Host.size() - Name.size() - 1] == u'.';
}

}  // namespace

// FOriginal is a view, so the text behind Url has to outlive this object.
TFilterUrl::TFilterUrl(QStringView Url) : FOriginal(Url.first(std::min(Url.size(), Longest))) {
  FFolded.resize(FOriginal.size());
  for (qsizetype I = 0; I < FOriginal.size(); ++I) FFolded[I] = Fold(FOriginal[I].unicode());
  const QStringView Text = Folded();
  const qsizetype SchemeEnd = Text.indexOf(u"://");
  if (SchemeEnd < 0) return;
  qsizetype At = SchemeEnd + 3;
  qsizetype End = At;
  while (End < Text.size() && Text[End] != u'/' && Text[End] != u'?' && Text[End] != u'#') ++End;
  const qsizetype User = Text.sliced(At, End - At).lastIndexOf(u'@');
  if (User >= 0) At += User + 1;
  qsizetype HostEnd = End;
  // Colons inside the brackets belong to the address, not to a port: "[::1]:80" gives the host
  // "::1".
  if (At < End && Text[At] == u'[') {
    const qsizetype Close = Text.sliced(At, End - At).indexOf(u']');
    HostEnd = Close < 0 ? End : At + Close;
    ++At;
  } else {
    const qsizetype Colon = Text.sliced(At, End - At).indexOf(u':');
    if (Colon >= 0) HostEnd = At + Colon;
  }
  FHostAt = At;
  FHostSize = std::max<qsizetype>(0, HostEnd - At);
}

bool PatternMatches(QByteArrayView Pattern, uint8_t Flags, const TFilterUrl& Url) {
  const bool Case = (Flags & TFilterRule::MatchCase) != 0;
  const QStringView Text = Case ? Url.Original() : Url.Folded();
  const bool End = (Flags & TFilterRule::EndAnchor) != 0;
  if (Flags & TFilterRule::HostAnchor) {
    const QStringView Host = Url.Host();
    if (Host.isEmpty()) return false;
    // "ads.example.com" is tried at 0, 4 and 12, so "example.com" fits and "ample.com" does not.
    // The match reads the whole URL and may run on into the path.
    for (qsizetype I = 0; I < Host.size(); ++I) {
      if (I > 0 && Host[I - 1] != u'.') continue;
      if (MatchesFrom(Pattern, Text, Url.HostAt() + I, true, End, Case)) return true;
    }
    return false;
  }
  return MatchesFrom(Pattern, Text, 0, (Flags & TFilterRule::StartAnchor) != 0, End, Case);
}

bool PatternMatchesAt(QByteArrayView Pattern, uint8_t Flags, const TFilterUrl& Url,
                      qsizetype Start) {
  const bool Case = (Flags & TFilterRule::MatchCase) != 0;
  const QStringView Text = Case ? Url.Original() : Url.Folded();
  if (Start < 0 || Start > Text.size()) return false;
  if (Flags & TFilterRule::HostAnchor) {
    const qsizetype HostAt = Url.HostAt();
    // Under a host anchor, Start must be a place PatternMatches would try too: the host's first
    // character, or one after a dot within it.
    if (Url.Host().isEmpty() || Start < HostAt || Start >= HostAt + Url.Host().size() ||
        (Start > HostAt && Text[Start - 1] != u'.'))
      return false;
  } else if ((Flags & TFilterRule::StartAnchor) && Start != 0) {
    return false;
  }
  // Anchored is true even for a rule without a start anchor: the first piece is pinned to Start,
  // the later ones still float.
  return MatchesFrom(Pattern, Text, Start, true, (Flags & TFilterRule::EndAnchor) != 0, Case);
}

bool DomainsAllow(QByteArrayView Domains, QStringView PageHost, QStringView PageEntity) {
  bool AnyPositive = false;
  bool PositiveMatch = false;
  qsizetype Start = 0;
  // An empty value is still read once, as an empty name that is not negated, which an ordinary
  // host fails; it does not mean "any page".
  while (Start <= Domains.size()) {
    qsizetype Stop = Domains.indexOf('|', Start);
    if (Stop < 0) Stop = Domains.size();
    QByteArrayView Name = Domains.sliced(Start, Stop - Start);
    Start = Stop + 1;
    const bool Negated = Name.startsWith('~');
    if (Negated) Name = Name.sliced(1);
    const bool Matches =
        Name.endsWith(".*") ? IsOrUnder(PageEntity, Name.chopped(2)) : IsOrUnder(PageHost, Name);
    // Settles it whatever the order: "example.com|~shop.example.com" refuses shop.example.com
    // although the first name matched, so a positive match must not return early.
    if (Negated && Matches) return false;
    if (!Negated) {
      AnyPositive = true;
      PositiveMatch = PositiveMatch || Matches;
    }
  }
  return !AnyPositive || PositiveMatch;
}

uint32_t TokenHash(QStringView Token) {
  uint32_t Hash = 2166136261u;
  for (const QChar C : Token) Hash = (Hash ^ Fold(C.unicode())) * 16777619u;
  return Hash == 0 ? 1 : Hash;
}

// Has to give the same value as the overload above for the same ASCII letters and digits, so the
// start value, folding, multiplier and replacement of 0 must change in both together.
uint32_t TokenHash(QByteArrayView Token) {
  uint32_t Hash = 2166136261u;
  for (const char C : Token) Hash = (Hash ^ Fold(char16_t(uchar(C)))) * 16777619u;
  return Hash == 0 ? 1 : Hash;
}
