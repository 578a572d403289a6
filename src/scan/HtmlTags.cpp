// THtmlTags: the start tags of a post's markup, their attributes and character references.
#include "scan/HtmlTags.h"

#include <array>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

struct TTagName {
  QLatin1StringView Name;
  THtmlTag Tag;
};
constexpr std::array<TTagName, 22> TagNames = {{
    {"a"_L1, THtmlTag::Anchor},
    {"img"_L1, THtmlTag::Image},
    {"script"_L1, THtmlTag::Script},
    {"iframe"_L1, THtmlTag::InlineFrame},
    {"embed"_L1, THtmlTag::Embed},
    {"object"_L1, THtmlTag::Object},
    {"param"_L1, THtmlTag::Param},
    {"input"_L1, THtmlTag::Input},
    {"link"_L1, THtmlTag::Link},
    {"style"_L1, THtmlTag::Style},
    {"video"_L1, THtmlTag::Video},
    {"audio"_L1, THtmlTag::Audio},
    {"source"_L1, THtmlTag::Source},
    {"frame"_L1, THtmlTag::Frame},
    {"area"_L1, THtmlTag::Anchor},
    // The parser reads <image> as <img>.
    {"image"_L1, THtmlTag::Image},
    {"textarea"_L1, THtmlTag::Text},
    {"title"_L1, THtmlTag::Text},
    {"xmp"_L1, THtmlTag::Text},
    {"noembed"_L1, THtmlTag::Text},
    {"noframes"_L1, THtmlTag::Text},
    {"plaintext"_L1, THtmlTag::PlainText},
}};

const TTagName* TagOf(QStringView Name) {
  for (const TTagName& Known : TagNames) {
    if (Is(Name, Known.Name)) return &Known;
  }
  return nullptr;
}

// The named references a URL in a post is written with, and the rest of XML's five. Browsers
// also take the first five without their ";", unless a letter, a digit or "=" follows (as in a
// query's "&amp=1"), which only leaves "&" as written.
struct TNamedReference {
  QLatin1StringView Name;
  char16_t Value;
  bool NeedsSemicolon;
};
constexpr std::array<TNamedReference, 6> NamedReferences = {{
    {"amp"_L1, u'&', false},
    {"lt"_L1, u'<', false},
    {"gt"_L1, u'>', false},
    {"quot"_L1, u'"', false},
    {"nbsp"_L1, u'\u00A0', false},
    {"apos"_L1, u'\'', true},
}};

// The numeric reference whose "&#" stands at Value[At - 1, At], appended to Out; where the
// value goes on. One without digits is the "&" it was written with.
qsizetype NumericReference(QStringView Value, qsizetype At, QString& Out) {
  qsizetype J = At + 1;
  const bool Hex = J < Value.size() && (Value[J] == u'x' || Value[J] == u'X');
  if (Hex) ++J;
  const qsizetype Digits = J;
  char32_t Code = 0;
  for (; J < Value.size(); ++J) {
    const int Digit = HexDigit(Value[J]);
    if (Digit < 0 || (!Hex && Digit > 9)) break;
    if (Code <= 0x10FFFF) Code = Code * (Hex ? 16 : 10) + Digit;
  }
  if (J == Digits) {
    Out += u'&';
    return At;
  }
  if (J < Value.size() && Value[J] == u';') ++J;
  AppendCodePoint(Out, Code);
  return J;
}

// The named reference whose name begins at Value[At], behind its "&", appended to Out; where
// the value goes on. A name the reader does not know is the "&" it was written with.
qsizetype NamedReference(QStringView Value, qsizetype At, QString& Out) {
  for (const TNamedReference& Reference : NamedReferences) {
    if (!Value.sliced(At).startsWith(Reference.Name)) continue;
    qsizetype J = At + Reference.Name.size();
    if (J < Value.size() && Value[J] == u';') {
      ++J;
    } else if (Reference.NeedsSemicolon ||
               (J < Value.size() && (IsAsciiAlnum(Value[J]) || Value[J] == u'='))) {
      continue;
    }
    Out += QChar(Reference.Value);
    return J;
  }
  Out += u'&';
  return At;
}

}  // namespace

bool THtmlTags::BeginTag(THtmlStartTag& Tag) {
  while (FFrom < FContent.size()) {
    const qsizetype Open = FContent.indexOf(u'<', FFrom);
    if (Open < 0) break;
    if (Open + 1 < FContent.size() && IsAsciiLetter(FContent[Open + 1])) {
      qsizetype NameEnd = Open + 1;
      while (NameEnd < FContent.size() && !EndsTagName(FContent[NameEnd])) ++NameEnd;
      const TTagName* Known = TagOf(FContent.sliced(Open + 1, NameEnd - Open - 1));
      FName = Known ? Known->Name : QLatin1StringView();
      Tag = {.Tag = Known ? Known->Tag : THtmlTag::Other,
             .Open = Open,
             .AttributesAt = NameEnd,
             .Close = -1,
             .Text = {},
             .TextAt = 0};
      return true;
    }
    FFrom = MarkupEnd(Open);
  }
  FFrom = FContent.size();
  return false;
}

bool THtmlTags::EndTag(THtmlStartTag& Tag) {
  if (Tag.Close < 0) {
    FFrom = FContent.size();
    return false;
  }
  FFrom = Tag.Close + 1;
  qsizetype End = FContent.size();
  switch (Tag.Tag) {
    case THtmlTag::Script:
    case THtmlTag::Style:
    case THtmlTag::InlineFrame:
    case THtmlTag::Text:
      End = RawTextEnd(FFrom, FName);
      break;
    case THtmlTag::PlainText:
      break;
    default:
      return true;
  }
  Tag.Text = FContent.sliced(FFrom, End - FFrom);
  Tag.TextAt = FFrom;
  FFrom = End;
  return true;
}

// Where the markup goes on after what begins at the "<" at Open, which starts no start tag.
qsizetype THtmlTags::MarkupEnd(qsizetype Open) const {
  const qsizetype Next = Open + 1;
  if (Next >= FContent.size()) return FContent.size();
  const QChar After = FContent[Next];
  if (After == u'!' && StartsAt(FContent, Next, "!--"_L1)) return CommentEnd(Open);
  if (After == u'!' || After == u'?') return BogusCommentEnd(Next);
  if (After != u'/') return Next;  // a "<" of the text
  if (Next + 1 < FContent.size() && IsAsciiLetter(FContent[Next + 1])) {
    // An end tag: its attributes, if any, request nothing.
    qsizetype NameEnd = Next + 1;
    while (NameEnd < FContent.size() && !EndsTagName(FContent[NameEnd])) ++NameEnd;
    const qsizetype Close = ReadAttributes(FContent, NameEnd, [](QStringView, QStringView) {});
    return Close < 0 ? FContent.size() : Close + 1;
  }
  if (Next + 1 < FContent.size() && FContent[Next + 1] == u'>') return Next + 2;
  return BogusCommentEnd(Next);
}

qsizetype THtmlTags::CommentEnd(qsizetype Open) const {
  // "<!-->" and "<!--->" end where they stand.
  const qsizetype Body = Open + 4;
  if (Body < FContent.size() && FContent[Body] == u'>') return Body + 1;
  if (StartsAt(FContent, Body, "->"_L1)) return Body + 2;
  const qsizetype End = FContent.indexOf(u"-->", Body);
  return End < 0 ? FContent.size() : End + 3;
}

qsizetype THtmlTags::BogusCommentEnd(qsizetype From) const {
  const qsizetype End = FContent.indexOf(u'>', From);
  return End < 0 ? FContent.size() : End + 1;
}

// Where the end tag "</Name" of the element whose text begins at From begins: at a "</" and
// the name, followed by a blank, "/" or ">". The post's end when there is none.
qsizetype THtmlTags::RawTextEnd(qsizetype From, QLatin1StringView Name) const {
  for (qsizetype At = FContent.indexOf(u"</", From); At >= 0;
       At = FContent.indexOf(u"</", At + 2)) {
    const qsizetype After = At + 2 + Name.size();
    if (After >= FContent.size()) break;
    if (StartsAt(FContent, At + 2, Name) && EndsTagName(FContent[After])) return At;
  }
  return FContent.size();
}

QString DecodeReferences(QStringView Value) {
  QString Out;
  Out.reserve(Value.size());
  for (qsizetype I = 0; I < Value.size();) {
    const qsizetype Amp = Value.indexOf(u'&', I);
    if (Amp < 0) {
      Out += Value.sliced(I);
      break;
    }
    Out += Value.sliced(I, Amp - I);
    I = Amp + 1;
    if (I < Value.size() && Value[I] == u'#') {
      I = NumericReference(Value, I, Out);
    } else {
      I = NamedReference(Value, I, Out);
    }
  }
  return Out;
}

bool HasToken(QStringView List, QLatin1StringView Token) {
  for (qsizetype I = 0; I < List.size();) {
    while (I < List.size() && IsSpace(List[I])) ++I;
    qsizetype End = I;
    while (End < List.size() && !IsSpace(List[End])) ++End;
    if (End > I && Is(List.sliced(I, End - I), Token)) return true;
    I = End;
  }
  return false;
}
