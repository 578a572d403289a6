// ClassifyContent: what one post's content is, by signatures, tracker lists and suspect tags.
#include <QStringView>
#include <array>
#include <limits>
#include <tuple>

#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/LoggerSignatures.h"
#include "scan/PostRequests.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
#include "scan/TrackerHosts.h"
#include "scan/TrackerSignatures.h"

namespace {

// A tag whose text holds one of these hides what it loads or is written by a script; the rule
// names the marker found.
struct THiddenMarker {
  QStringView Marker;
  QStringView Rule;
};
constexpr std::array<THiddenMarker, 4> HiddenMarkers = {{
    {u"'SCRIPT'", u"따옴표로 싼 SCRIPT가 든 태그: 'SCRIPT'"},
    {u"\"SCRIPT\"", u"따옴표로 싼 SCRIPT가 든 태그: \"SCRIPT\""},
    {u"DISPLAY: NONE", u"숨김 처리된 태그: DISPLAY: NONE"},
    {u"DISPLAY:NONE", u"숨김 처리된 태그: DISPLAY:NONE"},
}};

// Only an embedded Flash object goes on to the allow list and the size test.
constexpr std::array<QStringView, 2> FlashMarkers = {u"EMBED", u".SWF"};

// Below this many pixels in either direction an object cannot be meant to be seen.
constexpr qint32 TinySize = 5;
// What a tag that gives no size counts as: large enough never to be tiny.
constexpr qint32 UnstatedSize = 99;

// A key or marker found outside a tag is quoted from the beginning of its word (the address or
// the statement it belongs to), when that lies no further back than this.
constexpr qsizetype QuoteLeadIn = 40;

constexpr QChar Ellipsis(0x2026);

// Shown as a blank in a quote: a line break, a tab or another control character of the post
// would change the quote's shape, not its sense.
bool ShownAsBlank(QChar C) {
  const char16_t U = C.unicode();
  return U <= 0x20 || (U >= 0x7F && U <= 0x9F) || U == 0x2028 || U == 0x2029;
}

// What lies between Text[At - 1] and Text[At], for cutting a quote there: a word boundary (a
// blank on either side, or the edge of a tag), the end of a part of an address (behind "/",
// "?", "&", ";" or ","), or neither. Never the middle of a surrogate pair.
enum TBoundary { bNone, bAddressPart, bWord };

TBoundary BoundaryAt(QStringView Text, qsizetype At) {
  const QChar Before = Text[At - 1];
  const QChar After = Text[At];
  if (After.isLowSurrogate()) return bNone;
  if (ShownAsBlank(Before) || ShownAsBlank(After) || After == u'<' || Before == u'>') return bWord;
  if (Before == u'/' || Before == u'?' || Before == u'&' || Before == u';' || Before == u',')
    return bAddressPart;
  return bNone;
}

// Where a piece of Text that starts at From and may reach Limit (Limit < Text.size()) ends: at
// its last word boundary if that keeps a quarter of the piece, else at the end of its last
// address part if that keeps half (a long address is broken rather than moved whole); failing
// both at the last boundary there is; only a piece without any ends at Limit. Costs no more
// than the piece's length.
qsizetype CutBefore(QStringView Text, qsizetype From, qsizetype Limit) {
  qsizetype LastWord = -1;
  qsizetype LastPart = -1;
  for (qsizetype At = Limit; At > From && LastWord < 0; --At) {
    const TBoundary Boundary = BoundaryAt(Text, At);
    if (Boundary == bWord) LastWord = At;
    if (Boundary == bAddressPart && LastPart < 0) LastPart = At;
  }
  if (LastWord >= From + (Limit - From) / 4) return LastWord;
  if (LastPart >= From + (Limit - From) / 2) return LastPart;
  if (LastWord > From) return LastWord;
  if (LastPart > From) return LastPart;
  return Text[Limit].isLowSurrogate() && Limit - 1 > From ? Limit - 1 : Limit;
}

// Where the quote of a key or marker found at At begins: at the "<" of the tag it stands in, or,
// outside a tag, at the beginning of its word when that is near, else at the match itself.
qsizetype QuoteStart(QStringView Content, qsizetype At) {
  const qsizetype Open = Content.lastIndexOf(u'<', At);
  const qsizetype Close = At > 0 ? Content.lastIndexOf(u'>', At - 1) : -1;
  if (Open > Close) return Open;
  for (qsizetype Start = At; Start > 0 && At - Start <= QuoteLeadIn; --Start) {
    if (BoundaryAt(Content, Start) == bWord) return Start;
  }
  return At <= QuoteLeadIn ? 0 : At;
}

// The size given by the first Attribute (such as "WIDTH=") of Tag: the leading digits of its
// own value, after blanks and one opening quote, so that the next attribute's name never joins
// the number. No digits: UnstatedSize. A value beyond 32 bits is huge, not tiny, and is read
// no further than it takes to know that.
qint32 ReadSize(QStringView Tag, QStringView Attribute) {
  const qsizetype At = Tag.indexOf(Attribute);
  if (At < 0) return UnstatedSize;
  qsizetype I = At + Attribute.size();
  while (I < Tag.size() && Tag[I].unicode() <= 0x20) ++I;
  if (I < Tag.size() && (Tag[I] == u'\'' || Tag[I] == u'"')) ++I;
  if (I >= Tag.size() || Tag[I] < u'0' || Tag[I] > u'9') return UnstatedSize;
  qint64 Value = 0;
  for (; I < Tag.size() && Tag[I] >= u'0' && Tag[I] <= u'9'; ++I) {
    Value = Value * 10 + (Tag[I].unicode() - u'0');
    if (Value > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  }
  return static_cast<qint32>(Value);
}

// Where a URL in a tag ends: where an attribute's value does, at a blank or a quote.
bool EndsUrl(QChar C) { return C.unicode() <= 0x20 || C == u'\'' || C == u'"'; }

// Where the part of a URL that names its server (behind the "//") ends.
bool EndsAuthority(QChar C) {
  return EndsUrl(C) || C == u'/' || C == u'\\' || C == u'?' || C == u'#';
}

// Where the next "//" of Text begins, from From on; -1 if there is none. Found by its first
// character, which is searched for faster than a text.
qsizetype NextSlashes(QStringView Text, qsizetype From) {
  for (qsizetype At = Text.indexOf(u'/', From); At >= 0; At = Text.indexOf(u'/', At + 1)) {
    if (At + 1 < Text.size() && Text[At + 1] == u'/') return At;
  }
  return -1;
}

// Calls Test with the host of each URL in Tag, in order, until it returns true; whether one
// did. A URL begins at a "//" and runs to the next blank or quote, so a "//" further on, in its
// path or query, names no host: a tracker could name any domain there. The host is the name
// the browser connects to: behind a user name and its "@", before a port, without a final dot.
template <typename TTest>
bool AnyUrlHost(QStringView Tag, TTest&& Test) {
  for (qsizetype Slashes = NextSlashes(Tag, 0); Slashes >= 0;) {
    // The host begins behind the last "@" and ends at the first ":" after it.
    qsizetype Begin = Slashes + 2;
    qsizetype Colon = -1;
    qsizetype End = Begin;
    for (; End < Tag.size() && !EndsAuthority(Tag[End]); ++End) {
      if (Tag[End] == u'@') {
        Begin = End + 1;
        Colon = -1;
      } else if (Tag[End] == u':' && Colon < 0) {
        Colon = End;
      }
    }
    QStringView Host = Tag.sliced(Begin, (Colon < 0 ? End : Colon) - Begin);
    while (Host.endsWith(u'.')) Host.chop(1);
    if (!Host.isEmpty() && Test(Host)) return true;
    // The next "//" begins a URL of its own only where this one has ended before it.
    for (Slashes = NextSlashes(Tag, End); Slashes >= 0; Slashes = NextSlashes(Tag, Slashes + 2)) {
      while (End < Slashes && !EndsUrl(Tag[End])) ++End;
      if (End < Slashes) break;
    }
  }
  return false;
}

// Whether a URL in Tag has an allowed domain, or a name under one, for its host. A domain
// anywhere else in the tag (a query, a longer name that ends in it) allows nothing.
bool HasAllowedHost(QStringView Tag) {
  return AnyUrlHost(Tag, [](QStringView Host) {
    for (const QString& Domain : EmbedAllowList) {
      if (Host == Domain || (Host.endsWith(Domain) && Host.size() > Domain.size() &&
                             Host[Host.size() - Domain.size() - 1] == u'.'))
        return true;
    }
    return false;
  });
}

// Whether Text holds Marker at At; compared character by character, since a marker is short
// and most tries fail on the first or second.
bool HoldsAt(QStringView Text, qsizetype At, QStringView Marker) {
  if (Text.size() - At < Marker.size()) return false;
  for (qsizetype I = 0; I < Marker.size(); ++I) {
    if (Text[At + I] != Marker[I]) return false;
  }
  return true;
}

// Why one tag's text (what lies between its "<" and ">") is a sign of a hidden tracker: the
// rule it meets; empty when it is none.
QString SuspectTagRule(QStringView Tag) {
  // Only IMG, IFRAME, EMBED and their like can load anything; end tags and the rest pass.
  if (Tag.isEmpty() || (Tag.front() != u'I' && Tag.front() != u'E')) return {};
  // Which markers the tag holds, in one pass over it: each marker is looked for only where its
  // first character stands, so a tag costs its length once, not once per marker.
  std::array<bool, HiddenMarkers.size()> Hidden{};
  std::array<bool, FlashMarkers.size()> Flash{};
  for (qsizetype I = 0; I < Tag.size(); ++I) {
    const QChar C = Tag[I];
    if (C != u'\'' && C != u'"' && C != u'D' && C != u'E' && C != u'.') continue;
    for (size_t K = 0; K < HiddenMarkers.size(); ++K) {
      if (HoldsAt(Tag, I, HiddenMarkers[K].Marker)) Hidden[K] = true;
    }
    for (size_t K = 0; K < FlashMarkers.size(); ++K) {
      if (HoldsAt(Tag, I, FlashMarkers[K])) Flash[K] = true;
    }
  }
  for (size_t K = 0; K < HiddenMarkers.size(); ++K) {
    if (Hidden[K]) return HiddenMarkers[K].Rule.toString();
  }
  for (const bool Held : Flash) {
    if (!Held) return {};
  }
  if (HasAllowedHost(Tag)) return {};
  const qint32 Width = ReadSize(Tag, u"WIDTH=");
  const qint32 Height = ReadSize(Tag, u"HEIGHT=");
  if (Width >= TinySize && Height >= TinySize) return {};
  return ScanTexts::TinyFlashRule(Width, Height);
}

// What one pass over the dots of an item's content finds: the first row of TrackerSignatures
// that the content holds and where that row's key first stands, and where ".SRC=" first
// stands; -1 for none. Every key holds a dot, as does ".SRC=", so the content is read once
// instead of once for each of them.
struct TDotFindings {
  qsizetype Row = -1;
  qsizetype RowAt = -1;
  qsizetype ScriptSource = -1;
};

TDotFindings FindAtDots(QStringView ContentUpper) {
  struct TKey {
    QStringView Key;
    qsizetype Dot;  // the key's first dot
  };
  static const std::array<TKey, std::tuple_size_v<decltype(TrackerSignatures)>> Keys = [] {
    std::array<TKey, std::tuple_size_v<decltype(TrackerSignatures)>> Made{};
    for (size_t Row = 0; Row < Made.size(); ++Row)
      Made[Row] = {TrackerSignatures[Row].MatchKey, TrackerSignatures[Row].MatchKey.indexOf(u'.')};
    return Made;
  }();
  constexpr QStringView ScriptSource = u".SRC=";
  TDotFindings Found;
  qsizetype Rows = static_cast<qsizetype>(Keys.size());  // rows before the best one found
  for (qsizetype Dot = ContentUpper.indexOf(u'.'); Dot >= 0 && Rows > 0;
       Dot = ContentUpper.indexOf(u'.', Dot + 1)) {
    if (Found.ScriptSource < 0 && HoldsAt(ContentUpper, Dot, ScriptSource))
      Found.ScriptSource = Dot;
    for (qsizetype Row = 0; Row < Rows; ++Row) {
      const TKey& Key = Keys[Row];
      const qsizetype Start = Dot - Key.Dot;
      // The character before the dot tells most rows apart before any comparison of texts.
      if (Key.Dot < 0 || Start < 0 || Start + Key.Key.size() > ContentUpper.size() ||
          (Key.Dot > 0 && ContentUpper[Dot - 1] != Key.Key[Key.Dot - 1]) ||
          !HoldsAt(ContentUpper, Start, Key.Key))
        continue;
      Found.Row = Row;
      Found.RowAt = Start;
      Rows = Row;
      break;
    }
  }
  // A key without a dot, should the table ever hold one, is searched for on its own.
  for (qsizetype Row = 0; Row < Rows; ++Row) {
    if (Keys[Row].Dot >= 0) continue;
    if (const qsizetype At = ContentUpper.indexOf(Keys[Row].Key); At >= 0) {
      Found.Row = Row;
      Found.RowAt = At;
      break;
    }
  }
  return Found;
}

// The host of an absolute URL, as AnyUrlHost reads it.
QStringView UrlHost(QStringView Url) {
  QStringView Found;
  AnyUrlHost(Url, [&Found](QStringView Host) {
    Found = Host;
    return true;
  });
  return Found;
}

TFinding LoggerFinding(const TLoggerSignature& Row, const QString& Description, QStringView Shown,
                       qsizetype At) {
  return {flKnown, QStringLiteral("[http://") + Row.Domain + QStringLiteral("] ") + Description,
          FindingReason(ScanTexts::LoggerSignatureRule(QString(Row.Service), QString(Row.Domain)),
                        Shown, At)};
}

// What one pass over the tags of an item finds: the first URL whose host is one of our own
// logger signatures; the first whose host the tracker list names, itself or by a domain it
// lies under; and, when asked for, the first suspect tag. Each is quoted from its tag's "<" as
// the page wrote it. The allow list does not count for the first two: a listed host in an
// allowed domain is a tracker all the same.
struct TTagFindings {
  TFinding Logger;
  TFinding Listed;
  TFindingReason SuspectReason;
};

// Reads every tag of ContentUpper (the text between its "<" and the next ">"), also one written
// directly behind the previous tag's ">", until a logger is found: that comes before every
// other finding. The tags are views into the content, and each search for a "//" begins where
// the one before ended, so a long post costs time in proportion to its length, and a tag
// without a URL little more than finding it.
TTagFindings ReadTags(QStringView ContentUpper, QStringView Shown, const QString& Description,
                      const TTrackerHosts& Hosts, bool SuspectTests) {
  TTagFindings Found;
  bool LookUp = true;
  qsizetype Slashes = -1;  // the next "//" of the content, once searched for
  for (qsizetype From = 0; LookUp || (SuspectTests && Found.SuspectReason.isEmpty());) {
    const qsizetype Open = ContentUpper.indexOf(u'<', From);
    if (Open < 0) break;
    const qsizetype Close = ContentUpper.indexOf(u'>', Open + 1);
    if (Close < 0) break;
    const QStringView Tag = ContentUpper.sliced(Open + 1, Close - Open - 1);
    From = Close + 1;
    if (SuspectTests && Found.SuspectReason.isEmpty()) {
      if (const QString Rule = SuspectTagRule(Tag); !Rule.isEmpty())
        Found.SuspectReason = FindingReason(Rule, Shown.first(Close + 1), Open);
    }
    if (!LookUp) continue;
    if (Slashes <= Open) Slashes = NextSlashes(ContentUpper, Open + 1);
    if (Slashes < 0) {  // no URL further on
      LookUp = false;
      continue;
    }
    if (Slashes > Close) continue;
    const bool Listing = Found.Listed.Level == flNothing && Hosts.Size() > 0;
    TTrackerHosts::TListed Listed;
    const TLoggerSignature* Logger = nullptr;
    AnyUrlHost(Tag, [&](QStringView Host) {
      Logger = FindLoggerSignature(Host);
      if (Logger) return true;
      if (Listing && Listed.Host.isEmpty()) Listed = Hosts.Find(Host);
      return false;
    });
    if (Logger) {
      Found.Logger = LoggerFinding(*Logger, Description, Shown.first(Close + 1), Open);
      break;
    }
    if (Listed.Host.isEmpty()) continue;
    const QString Host = QString(Listed.Host);
    const QString Rule = ScanTexts::TrackerListRule(Hosts.Title(), QString(Listed.Rule));
    Found.Listed = {flKnown, QStringLiteral("[http://") + Host + QStringLiteral("] ") + Description,
                    FindingReason(Rule, Shown.first(Close + 1), Open)};
  }
  return Found;
}

// The finding of the first row of TrackerSignatures that the content holds, as FindAtDots
// found it; quoted from the word or tag the key stands in.
TFinding SignatureFinding(const TDotFindings& Dots, QStringView ContentUpper, QStringView Shown,
                          const QString& Description) {
  const TrackerSignature& Signature = TrackerSignatures[Dots.Row];
  return {flKnown, Signature.DisplayLabel + Description,
          FindingReason(ScanTexts::KnownAddressRule(Signature.MatchKey), Shown,
                        QuoteStart(ContentUpper, Dots.RowAt))};
}

// What the requests a post makes when the mini-homepage shows it find, read in the page's own
// letters (a rule may mind their case): the first whose host is one of our own logger
// signatures, which ends the reading, since it comes before every finding of the lists; and
// the first that a network rule of Rules blocks, from a page at PageHost.
struct TRequestFindings {
  TFinding Logger;
  TFinding Blocked;
};

TRequestFindings ReadRequests(QStringView Shown, const QString& Description,
                              const TFilterRules& Rules, QStringView PageHost) {
  const qsizetype Port = PageHost.indexOf(u':');
  const QStringView PageName = Port < 0 ? PageHost : PageHost.first(Port);
  TRequestFindings Found;
  ForEachPostRequest(
      Shown, QStringLiteral("http://") + PageHost.toString() + u'/',
      [&](const TPostRequest& Request) {
        const QStringView Host = UrlHost(Request.Url);
        if (const TLoggerSignature* Row = FindLoggerSignature(Host)) {
          Found.Logger = LoggerFinding(*Row, Description, Shown, Request.At);
          return false;
        }
        if (Found.Blocked.Level != flNothing) return true;
        const TFilterRules::TMatch Match = Rules.Match(Request.Url, Request.Type, PageName);
        if (Match.Blocks())
          Found.Blocked = {
              flKnown,
              QStringLiteral("[http://") + Host.toString().toLower() + QStringLiteral("] ") +
                  Description,
              FindingReason(ScanTexts::TrackerListRule(Match.ListTitle, QString(Match.Rule)), Shown,
                            Request.At)};
        return true;
      });
  return Found;
}

// The signs of a likely tracker, when nothing known was found: a script that sets an
// element's source (it loads something the post does not show), else the suspect tag that
// ReadTags found.
TFinding LikelyFinding(const TDotFindings& Dots, QStringView ContentUpper, QStringView Shown,
                       const QString& Description, TFindingReason SuspectReason) {
  if (Dots.ScriptSource >= 0)
    return {flLikely, ScanTexts::LikelyLabel + Description,
            FindingReason(ScanTexts::ScriptSetsSourceRule, Shown,
                          QuoteStart(ContentUpper, Dots.ScriptSource))};
  if (!SuspectReason.isEmpty())
    return {flLikely, ScanTexts::LikelyLabel + Description, std::move(SuspectReason)};
  return {};
}

}  // namespace

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content, const TTrackerHosts& Hosts,
                         const TFilterRules& Rules, QStringView PageHost) {
  // Offsets in the upper-cased text are offsets in the page's own, which only ASCII letters
  // tell apart.
  const QString& Shown = Content.size() == ContentUpper.size() ? Content : ContentUpper;
  const TDotFindings Dots = FindAtDots(ContentUpper);
  if (Dots.Row >= 0) return SignatureFinding(Dots, ContentUpper, Shown, Description);
  TRequestFindings Requests = ReadRequests(Shown, Description, Rules, PageHost);
  if (Requests.Logger.Level != flNothing) return std::move(Requests.Logger);
  // The tag tests are kept to content that mentions scripts at all, where hidden tags mean
  // intent; a script source is a likely tracker already.
  const bool SuspectTests = Dots.ScriptSource < 0 && ContentUpper.contains(u"SCRIPT");
  TTagFindings Tags = ReadTags(ContentUpper, Shown, Description, Hosts, SuspectTests);
  if (Tags.Logger.Level != flNothing) return std::move(Tags.Logger);
  if (Requests.Blocked.Level != flNothing) return std::move(Requests.Blocked);
  // A URL in a tag that requests nothing (a link) is known by its host alone, as is a request
  // whose host the list names whole when an exception of the lists lets it through.
  if (Tags.Listed.Level != flNothing) return std::move(Tags.Listed);
  return LikelyFinding(Dots, ContentUpper, Shown, Description, std::move(Tags.SuspectReason));
}

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content) {
  return ClassifyContent(ContentUpper, Description, Content, BundledTrackerHosts(),
                         BundledFilterRules());
}

TFindingReason FindingReason(QStringView Rule, QStringView Text, qsizetype From) {
  From = qBound(qsizetype(0), From, Text.size());
  // Half of a surrogate pair is no character.
  if (From > 0 && From < Text.size() && Text[From].isLowSurrogate()) --From;
  // Blanks at the end are no text that goes on.
  qsizetype Size = Text.size();
  while (Size > From && ShownAsBlank(Text[Size - 1])) --Size;
  TFindingReason Reason{Rule.toString(), {}};
  if (Size == From) return Reason;
  const qsizetype End =
      Size - From <= ShownMatchLength ? Size : CutBefore(Text, From, From + ShownMatchLength);
  QString& Quote = Reason.Excerpt;
  Quote.reserve((End - From) + (End - From) / ShownLineLength + 3);
  if (From > 0 && BoundaryAt(Text, From) != bWord) Quote += Ellipsis;
  for (qsizetype Line = From; Line < End;) {
    const qsizetype Stop =
        End - Line <= ShownLineLength ? End : CutBefore(Text, Line, Line + ShownLineLength);
    // A line ends, and the next begins, without the blanks where it was broken.
    qsizetype Last = Stop;
    while (Last > Line && ShownAsBlank(Text[Last - 1])) --Last;
    for (qsizetype I = Line; I < Last; ++I) Quote += ShownAsBlank(Text[I]) ? QChar(u' ') : Text[I];
    Line = Stop;
    while (Line < End && ShownAsBlank(Text[Line])) ++Line;
    if (Line < End) Quote += u'\n';
  }
  if (End < Size) Quote += Ellipsis;
  return Reason;
}
