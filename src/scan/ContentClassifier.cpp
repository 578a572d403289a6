#include <QStringView>
#include <array>
#include <limits>

#include "ContentClassifier.h"
#include "ScanState.h"
#include "TrackerSignatures.h"
#include "Unit1.h"

namespace {

const QString LikelyLabel = QStringLiteral("[높은 가능성] ");

// A tag whose text holds one of these hides what it loads or is written by a script.
constexpr std::array<QStringView, 4> HiddenMarkers = {
    u"'SCRIPT'",
    u"\"SCRIPT\"",
    u"DISPLAY: NONE",
    u"DISPLAY:NONE",
};

// Only an embedded Flash object goes on to the allow list and the size test.
constexpr std::array<QStringView, 2> FlashMarkers = {u"EMBED", u".SWF"};

// Below this many pixels in either direction an object cannot be meant to be seen.
constexpr qint32 TinySize = 5;
// What a tag that gives no size counts as: large enough never to be tiny.
constexpr qint32 UnstatedSize = 99;

bool ContainsAny(QStringView Text, const auto& Literals) {
  for (const auto& Literal : Literals) {
    if (Text.contains(Literal)) return true;
  }
  return false;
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

// Whether one tag's text (what lies between its "<" and ">") is a sign of a hidden tracker.
bool IsSuspectTag(QStringView Tag) {
  // Only IMG, IFRAME, EMBED and their like can load anything; end tags and the rest pass.
  if (Tag.isEmpty() || (Tag.front() != u'I' && Tag.front() != u'E')) return false;
  if (ContainsAny(Tag, HiddenMarkers)) return true;
  for (const QStringView Marker : FlashMarkers) {
    if (!Tag.contains(Marker)) return false;
  }
  if (HasAllowedHost(Tag)) return false;
  return ReadSize(Tag, u"WIDTH=") < TinySize || ReadSize(Tag, u"HEIGHT=") < TinySize;
}

// Every tag of Content in turn, also one written directly behind the previous tag's ">". The
// tags are views into Content, so a long post costs time in proportion to its length.
bool HasSuspectTag(QStringView Content) {
  qsizetype From = 0;
  for (;;) {
    const qsizetype Open = Content.indexOf(u'<', From);
    if (Open < 0) return false;
    const qsizetype Close = Content.indexOf(u'>', Open + 1);
    if (Close < 0) return false;
    if (IsSuspectTag(Content.sliced(Open + 1, Close - Open - 1))) return true;
    From = Close + 1;
  }
}

}  // namespace

TFinding ClassifyContent(const QString& ContentUpper, const QString& Description) {
  // Whatever goes wrong with one post must not cost the scan the posts that follow it.
  try {
    for (const TrackerSignature& Signature : TrackerSignatures) {
      if (ContentUpper.contains(Signature.MatchKey))
        return {flKnown, Signature.DisplayLabel + Description};
    }
    // A script that sets an element's source loads something the post does not show. The tag
    // tests are kept to content that mentions scripts at all, where hidden tags mean intent.
    if (ContentUpper.contains(u".SRC=") ||
        (ContentUpper.contains(u"SCRIPT") && HasSuspectTag(ContentUpper)))
      return {flLikely, LikelyLabel + Description};
  } catch (...) {
  }
  return {};
}

void TMainForm::RecordFinding(const TFinding& Finding) {
  if (Finding.Level == flNothing) return;
  if (Finding.Level == flKnown) {
    ++TrackerCount;
  } else {
    ++SuspectCount;
  }
  AppendLog(Memo_Result, Finding.Line, false);
  if (Finding.Level > ThreatLevel) ThreatLevel = Finding.Level;
}

void TMainForm::InspectContent(const QString& ContentUpper, const QString& Description) {
  ItemExamined();
  RecordFinding(ClassifyContent(ContentUpper, Description));
}
