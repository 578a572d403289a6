// ClassifyContent: what one post's content is, by signatures, tracker lists and suspect tags.
#include <QStringView>
#include <array>
#include <limits>

#include "scan/AnalyticsLoaders.h"
#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/LinkShorteners.h"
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

// A known tracker's finding, labelled with Host ("[http://host] "), its reason Rule quoted
// from At.
TFinding KnownFinding(const QString& Host, const QString& Description, const QString& Rule,
                      QStringView Shown, qsizetype At) {
  return {flKnown, QStringLiteral("[http://") + Host.toLower() + QStringLiteral("] ") + Description,
          FindingReason(Rule, Shown, At)};
}

// What the requests and links of a post find, each the first in document order but the
// signature, which is the first row of the table any request's host is named by: the finding
// of each test of a known tracker, in the order they are tried, and the picture behind a link
// shortener, a sign of a likely tracker.
struct TRequestFindings {
  TFinding Signature;
  TFinding Logger;
  TFinding Blocked;
  TFinding Loader;
  TFinding Listed;
  TFindingReason ShortenedPicture;
};

// The lists and tables the requests of a post are judged by.
struct TRequestJudges {
  const TTrackerHosts& Hosts;
  const TTrackerHosts& Loggers;
  const TFilterRules& Rules;
  QStringView PageName;
};

// Reads every request and link of the post once, in the page's own letters (a rule may mind
// their case), and keeps what each test first finds. Every request is a request the browser
// makes when the mini-homepage shows the post; a link is none, and counts only when it leads
// to a logger, whose log a click writes. Stops early only once the table's first row is found.
class TRequestReader {
 public:
  TRequestReader(QStringView Shown, const QString& Description, const TRequestJudges& Judges)
      : FShown(Shown), FDescription(Description), FJudges(Judges) {}

  TRequestFindings Read(QStringView PageHost) {
    ForEachPostRequest(
        FShown, QStringLiteral("http://") + PageHost.toString() + u'/',
        [this](const TPostRequest& Request) { return Take(Request); },
        [this](const TPostLink& Link) { TakeLink(Link); });
    return std::move(FFound);
  }

 private:
  bool Take(const TPostRequest& Request) {
    const QStringView Host = UrlHost(Request.Url);
    if (Host.isEmpty()) return true;
    if (const qsizetype Row = SignatureRowOfHost(Host); Row >= 0 && Row < FSignatureRow) {
      FSignatureRow = Row;
      FFound.Signature = {
          flKnown, TrackerSignatures[Row].DisplayLabel + FDescription,
          FindingReason(ScanTexts::KnownAddressRule(TrackerSignatures[Row].MatchKey), FShown,
                        Request.At)};
      if (Row == 0) return false;
    }
    TakeLogger(Host, Request.At);
    if (FFound.Blocked.Level == flNothing) {
      const TFilterRules::TMatch Match =
          FJudges.Rules.Match(Request.Url, Request.Type, FJudges.PageName);
      if (Match.Blocks())
        FFound.Blocked = KnownFinding(
            Host.toString(), FDescription,
            ScanTexts::TrackerListRule(Match.ListTitle, QString(Match.Rule)), FShown, Request.At);
    }
    if (FFound.Loader.Level == flNothing && Request.Type == TRequestType::Script) {
      const qsizetype TagAt = Request.Origin == TPostRequest::Tag ? Request.At : -1;
      if (const TAnalyticsLoader* Loader = AnalyticsLoaderOf(FShown, TagAt, Request.Url))
        FFound.Loader = KnownFinding(Host.toString(), FDescription,
                                     ScanTexts::AnalyticsLoaderRule(Loader->Service, Loader->Shape),
                                     FShown, Request.At);
    }
    if (FFound.Listed.Level == flNothing && FJudges.Hosts.Size() > 0) {
      if (const TTrackerHosts::TListed Listed = FJudges.Hosts.Find(Host); !Listed.Host.isEmpty())
        FFound.Listed =
            KnownFinding(QString(Listed.Host), FDescription,
                         ScanTexts::TrackerListRule(FJudges.Hosts.Title(), QString(Listed.Rule)),
                         FShown, Request.At);
    }
    // A picture, of a tag or a style sheet; a script's string may be a link as well.
    if (FFound.ShortenedPicture.isEmpty() && Request.Type == TRequestType::Image &&
        Request.Origin != TPostRequest::Script) {
      if (const QLatin1StringView Shortener = LinkShortenerOf(Host); !Shortener.isEmpty())
        FFound.ShortenedPicture =
            FindingReason(ScanTexts::ShortenedPictureRule(Shortener), FShown, Request.At);
    }
    return true;
  }

  void TakeLink(const TPostLink& Link) { TakeLogger(UrlHost(Link.Url), Link.At); }

  // A request or a link to one of our loggers: labelled with the logger's domain.
  void TakeLogger(QStringView Host, qsizetype At) {
    if (FFound.Logger.Level != flNothing || FJudges.Loggers.Size() == 0 || Host.isEmpty()) return;
    if (const TTrackerHosts::TListed Logger = FJudges.Loggers.Find(Host); !Logger.Host.isEmpty())
      FFound.Logger = KnownFinding(
          QString(Logger.Host), FDescription,
          ScanTexts::TrackerListRule(FJudges.Loggers.Title(), QString(Logger.Rule)), FShown, At);
  }

  QStringView FShown;
  const QString& FDescription;
  const TRequestJudges& FJudges;
  qsizetype FSignatureRow = std::numeric_limits<qsizetype>::max();
  TRequestFindings FFound;
};

// The first suspect tag of ContentUpper (the text between a "<" and the next ">"), also one
// written directly behind the previous tag's ">", quoted from its "<" as the page wrote it;
// empty for none. The tags are views into the content, so a long post costs time in proportion
// to its length.
TFindingReason FirstSuspectTag(QStringView ContentUpper, QStringView Shown) {
  for (qsizetype From = 0;;) {
    const qsizetype Open = ContentUpper.indexOf(u'<', From);
    if (Open < 0) return {};
    const qsizetype Close = ContentUpper.indexOf(u'>', Open + 1);
    if (Close < 0) return {};
    if (const QString Rule = SuspectTagRule(ContentUpper.sliced(Open + 1, Close - Open - 1));
        !Rule.isEmpty())
      return FindingReason(Rule, Shown.first(Close + 1), Open);
    From = Close + 1;
  }
}

// The signs of a likely tracker, when nothing known was found: a script that sets an element's
// source (it loads something the post does not show); else, in content that mentions scripts,
// where hidden tags mean intent, a suspect tag; else a picture behind a link shortener.
TFinding LikelyFinding(QStringView ContentUpper, QStringView Shown, const QString& Description,
                       TFindingReason ShortenedPicture) {
  constexpr QStringView ScriptSource = u".SRC=";
  if (const qsizetype At = ContentUpper.indexOf(ScriptSource); At >= 0)
    return {flLikely, ScanTexts::LikelyLabel + Description,
            FindingReason(ScanTexts::ScriptSetsSourceRule, Shown, QuoteStart(ContentUpper, At))};
  if (ContentUpper.contains(u"SCRIPT")) {
    if (TFindingReason Suspect = FirstSuspectTag(ContentUpper, Shown); !Suspect.isEmpty())
      return {flLikely, ScanTexts::LikelyLabel + Description, std::move(Suspect)};
  }
  if (!ShortenedPicture.isEmpty())
    return {flLikely, ScanTexts::LikelyLabel + Description, std::move(ShortenedPicture)};
  return {};
}

}  // namespace

QStringView UrlHost(QStringView Url) {
  QStringView Found;
  AnyUrlHost(Url, [&Found](QStringView Host) {
    Found = Host;
    return true;
  });
  return Found;
}

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content, const TTrackerHosts& Hosts,
                         const TTrackerHosts& Loggers, const TFilterRules& Rules,
                         QStringView PageHost) {
  // Offsets in the upper-cased text are offsets in the page's own, which only ASCII letters
  // tell apart.
  const QString& Shown = Content.size() == ContentUpper.size() ? Content : ContentUpper;
  const qsizetype Port = PageHost.indexOf(u':');
  const TRequestJudges Judges{Hosts, Loggers, Rules, Port < 0 ? PageHost : PageHost.first(Port)};
  TRequestFindings Found = TRequestReader(Shown, Description, Judges).Read(PageHost);
  // The tests of a known tracker in their order: the signatures, our loggers, the lists'
  // rules, the loaders of self-hosted analytics, a host the whole-host list names (which also
  // judges a request an exception of the lists lets through).
  for (TFinding* Known :
       {&Found.Signature, &Found.Logger, &Found.Blocked, &Found.Loader, &Found.Listed}) {
    if (Known->Level != flNothing) return std::move(*Known);
  }
  return LikelyFinding(ContentUpper, Shown, Description, std::move(Found.ShortenedPicture));
}

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content) {
  return ClassifyContent(ContentUpper, Description, Content, BundledTrackerHosts(),
                         BundledLoggerHosts(), BundledFilterRules());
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
