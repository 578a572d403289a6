#include <QStringView>
#include <array>
#include <limits>

#include "ContentClassifier.h"
#include "ScanState.h"
#include "TrackerSignatures.h"
#include "Unit1.h"

namespace {

const QString LikelyLabel = QStringLiteral("[높은 가능성] ");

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

// A key or marker found anywhere in a post is quoted from a little before it, so that the
// reason shows what the match belongs to (the script or address around it).
constexpr qsizetype QuoteLeadIn = 40;
// A quote is broken into lines of this many characters: a tool tip stays narrower than a small
// screen.
constexpr qsizetype QuoteLineLength = 80;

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

// Where the host of a URL ends.
bool EndsHost(QChar C) {
  return C.unicode() <= 0x20 || C == u'/' || C == u':' || C == u'?' || C == u'#' || C == u'\'' ||
         C == u'"' || C == u'>';
}

// Whether a URL in Tag has an allowed domain, or a name under one, for its host. A domain
// anywhere else in the tag (a query, a longer name that ends in it) allows nothing: a tracker
// could name any domain there.
bool HasAllowedHost(QStringView Tag) {
  for (qsizetype From = Tag.indexOf(u"//"); From >= 0; From = Tag.indexOf(u"//", From)) {
    qsizetype End = From + 2;
    while (End < Tag.size() && !EndsHost(Tag[End])) ++End;
    const QStringView Host = Tag.sliced(From + 2, End - From - 2);
    for (const QString& Domain : EmbedAllowList) {
      if (Host == Domain || (Host.endsWith(Domain) && Host.size() > Domain.size() &&
                             Host[Host.size() - Domain.size() - 1] == u'.'))
        return true;
    }
    From = End;
  }
  return false;
}

// Why one tag's text (what lies between its "<" and ">") is a sign of a hidden tracker: the
// rule it meets; empty when it is none.
QString SuspectTagRule(QStringView Tag) {
  // Only IMG, IFRAME, EMBED and their like can load anything; end tags and the rest pass.
  if (Tag.isEmpty() || (Tag.front() != u'I' && Tag.front() != u'E')) return {};
  for (const THiddenMarker& Hidden : HiddenMarkers) {
    if (Tag.contains(Hidden.Marker)) return Hidden.Rule.toString();
  }
  for (const QStringView Marker : FlashMarkers) {
    if (!Tag.contains(Marker)) return {};
  }
  if (HasAllowedHost(Tag)) return {};
  const qint32 Width = ReadSize(Tag, u"WIDTH=");
  const qint32 Height = ReadSize(Tag, u"HEIGHT=");
  if (Width >= TinySize && Height >= TinySize) return {};
  return QStringLiteral("아주 작은 플래시 개체: %1×%2 픽셀").arg(Width).arg(Height);
}

// The reason of the first suspect tag of Content, quoting the tag; empty when there is none.
// Every tag is examined, also one written directly behind the previous tag's ">". The tags are
// views into Content, so a long post costs time in proportion to its length.
QString SuspectTagReason(QStringView Content) {
  qsizetype From = 0;
  for (;;) {
    const qsizetype Open = Content.indexOf(u'<', From);
    if (Open < 0) return {};
    const qsizetype Close = Content.indexOf(u'>', Open + 1);
    if (Close < 0) return {};
    if (const QString Rule = SuspectTagRule(Content.sliced(Open + 1, Close - Open - 1));
        !Rule.isEmpty())
      return FindingReason(Rule, Content.sliced(Open, Close + 1 - Open));
    From = Close + 1;
  }
}

}  // namespace

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description) {
  // Whatever goes wrong with one post must not cost the scan the posts that follow it.
  try {
    for (const TrackerSignature& Signature : TrackerSignatures) {
      if (const qsizetype At = ContentUpper.indexOf(Signature.MatchKey); At >= 0)
        return {flKnown, Signature.DisplayLabel + Description,
                FindingReason(QStringLiteral("알려진 추적기 주소: ") + Signature.MatchKey,
                              ContentUpper, At - QuoteLeadIn)};
    }
    // A script that sets an element's source loads something the post does not show.
    if (const qsizetype At = ContentUpper.indexOf(u".SRC="); At >= 0)
      return {
          flLikely, LikelyLabel + Description,
          FindingReason(u"스크립트가 불러올 주소를 지정함: .SRC=", ContentUpper, At - QuoteLeadIn)};
    // The tag tests are kept to content that mentions scripts at all, where hidden tags mean
    // intent.
    if (ContentUpper.contains(u"SCRIPT")) {
      if (QString Reason = SuspectTagReason(ContentUpper); !Reason.isEmpty())
        return {flLikely, LikelyLabel + Description, std::move(Reason)};
    }
  } catch (...) {
  }
  return {};
}

QString FindingReason(QStringView Rule, QStringView Text, qsizetype From) {
  From = qBound(qsizetype(0), From, Text.size());
  // Half of a surrogate pair is no character, neither at the cuts nor around a line break.
  if (From > 0 && From < Text.size() && Text[From].isLowSurrogate()) --From;
  qsizetype To = qMin(Text.size(), From + ShownMatchLength);
  if (To < Text.size() && To > From && Text[To - 1].isHighSurrogate()) --To;
  QString Reason;
  Reason.reserve(Rule.size() + (To - From) + (To - From) / QuoteLineLength + 4);
  Reason += Rule;
  if (To == From) return Reason;
  Reason += u'\n';
  if (From > 0) Reason += QChar(0x2026);
  qsizetype Column = 0;
  for (qsizetype I = From; I < To; ++I) {
    const QChar C = Text[I];
    if (Column >= QuoteLineLength && !C.isLowSurrogate()) {
      Reason += u'\n';
      Column = 0;
    }
    // A line break, a tab or another control character of the post would change the quote's
    // shape, not its sense.
    const bool Control =
        C.unicode() < 0x20 || C.unicode() == 0x7F || C.unicode() == 0x2028 || C.unicode() == 0x2029;
    Reason += Control ? QChar(u' ') : C;
    ++Column;
  }
  if (To < Text.size()) Reason += QChar(0x2026);
  return Reason;
}

void TMainForm::RecordFinding(const TFinding& Finding) {
  if (Finding.Level == flNothing) return;
  if (Finding.Level == flKnown) {
    ++TrackerCount;
  } else {
    ++SuspectCount;
  }
  AppendLog(Memo_Result, Finding.Line, false, Finding.Reason);
  if (Finding.Level > ThreatLevel) ThreatLevel = Finding.Level;
}

void TMainForm::InspectContent(const QString& ContentUpper, const QString& Description) {
  ItemExamined();
  RecordFinding(ClassifyContent(ContentUpper, Description));
}
