// PostRequests: every URL a post would make the browser request, with its request type.
#include "scan/PostRequests.h"

#include <QLatin1StringView>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

using namespace Qt::Literals::StringLiterals;

bool IsSpace(QChar C) {
  const char16_t U = C.unicode();
  return U == u' ' || U == u'\t' || U == u'\n' || U == u'\f' || U == u'\r';
}

bool IsAsciiLetter(QChar C) {
  const char16_t U = C.unicode();
  return (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z');
}

bool IsAsciiAlnum(QChar C) { return IsAsciiLetter(C) || (C >= u'0' && C <= u'9'); }

int HexDigit(QChar C) {
  const char16_t U = C.unicode();
  if (U >= u'0' && U <= u'9') return U - u'0';
  if (U >= u'a' && U <= u'f') return U - u'a' + 10;
  if (U >= u'A' && U <= u'F') return U - u'A' + 10;
  return -1;
}

// Whether Text at At holds Lower (ASCII, lower case) in any case of its ASCII letters. Markup
// and URL schemes are ASCII: no Unicode case folding is needed, and none is paid for.
bool StartsAt(QStringView Text, qsizetype At, QLatin1StringView Lower) {
  if (Text.size() - At < Lower.size()) return false;
  for (qsizetype I = 0; I < Lower.size(); ++I) {
    char16_t U = Text[At + I].unicode();
    if (U >= u'A' && U <= u'Z') U += u'a' - u'A';
    if (U != Lower[I].unicode()) return false;
  }
  return true;
}

bool Is(QStringView Text, QLatin1StringView Lower) {
  return Text.size() == Lower.size() && StartsAt(Text, 0, Lower);
}

void AppendCodePoint(QString& Out, char32_t Code) {
  if (Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) Code = 0xFFFD;
  if (Code > 0xFFFF) {
    Out += QChar(QChar::highSurrogate(Code));
    Out += QChar(QChar::lowSurrogate(Code));
  } else {
    Out += QChar(static_cast<char16_t>(Code));
  }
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

// An attribute's value with its character references decoded, as the browser reads it.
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
      qsizetype J = I + 1;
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
        continue;
      }
      if (J < Value.size() && Value[J] == u';') ++J;
      AppendCodePoint(Out, Code);
      I = J;
      continue;
    }
    bool Decoded = false;
    for (const TNamedReference& Reference : NamedReferences) {
      if (!Value.sliced(I).startsWith(Reference.Name)) continue;
      qsizetype J = I + Reference.Name.size();
      if (J < Value.size() && Value[J] == u';') {
        ++J;
      } else if (Reference.NeedsSemicolon ||
                 (J < Value.size() && (IsAsciiAlnum(Value[J]) || Value[J] == u'='))) {
        continue;
      }
      Out += QChar(Reference.Value);
      I = J;
      Decoded = true;
      break;
    }
    if (!Decoded) Out += u'&';
  }
  return Out;
}

// The value as the browser reads it: references decoded only where there are any.
struct TValue {
  QStringView View;
  QString Decoded;
  explicit TValue(QStringView Raw) : View(Raw) {
    if (Raw.contains(u'&')) {
      Decoded = DecodeReferences(Raw);
      View = Decoded;
    }
  }
};

// The tags whose attributes make requests, and those whose text is never markup.
enum class TTag {
  Other,
  Script,
  Image,
  Input,
  Frame,
  InlineFrame,
  Embed,
  Object,
  Param,
  Video,
  Audio,
  Source,
  Link,
  Style,
  Anchor,
  Text,
  PlainText,
};

struct TTagName {
  QLatin1StringView Name;
  TTag Tag;
};
constexpr std::array<TTagName, 22> TagNames = {{
    {"a"_L1, TTag::Anchor},
    {"img"_L1, TTag::Image},
    {"script"_L1, TTag::Script},
    {"iframe"_L1, TTag::InlineFrame},
    {"embed"_L1, TTag::Embed},
    {"object"_L1, TTag::Object},
    {"param"_L1, TTag::Param},
    {"input"_L1, TTag::Input},
    {"link"_L1, TTag::Link},
    {"style"_L1, TTag::Style},
    {"video"_L1, TTag::Video},
    {"audio"_L1, TTag::Audio},
    {"source"_L1, TTag::Source},
    {"frame"_L1, TTag::Frame},
    {"area"_L1, TTag::Anchor},
    // The parser reads <image> as <img>.
    {"image"_L1, TTag::Image},
    {"textarea"_L1, TTag::Text},
    {"title"_L1, TTag::Text},
    {"xmp"_L1, TTag::Text},
    {"noembed"_L1, TTag::Text},
    {"noframes"_L1, TTag::Text},
    {"plaintext"_L1, TTag::PlainText},
}};

const TTagName* TagOf(QStringView Name) {
  for (const TTagName& Known : TagNames) {
    if (Is(Name, Known.Name)) return &Known;
  }
  return nullptr;
}

// The first of each attribute that a request can come from; HTML takes the first of a name.
struct TAttributes {
  std::optional<QStringView> Src, Srcset, Type, Data, Name, Value, Poster, Rel, Href, Ping,
      Background, Style;
  bool Scripted = false;  // an on... attribute, read in a second pass
};

struct TAttributeSlot {
  QLatin1StringView Name;
  std::optional<QStringView> TAttributes::*Slot;
};
constexpr std::array<TAttributeSlot, 12> AttributeSlots = {{
    {"src"_L1, &TAttributes::Src},
    {"style"_L1, &TAttributes::Style},
    {"href"_L1, &TAttributes::Href},
    {"srcset"_L1, &TAttributes::Srcset},
    {"type"_L1, &TAttributes::Type},
    {"data"_L1, &TAttributes::Data},
    {"name"_L1, &TAttributes::Name},
    {"value"_L1, &TAttributes::Value},
    {"poster"_L1, &TAttributes::Poster},
    {"rel"_L1, &TAttributes::Rel},
    {"ping"_L1, &TAttributes::Ping},
    {"background"_L1, &TAttributes::Background},
}};

// One chain of string literals joined with "+": each of its forms (one per branch of a "?:"
// it was joined with), and where its first literal stands.
struct TChain {
  std::array<QString, MaxJoinedForms> Forms;
  qsizetype Count = 0;
  qsizetype At = -1;
};

// A parenthesised group of a script: the chain being read, whether a "+" follows it, and, once
// a "?" was read, the first branch and whether nothing but literals, "+" and ":" came since.
struct TGroup {
  TChain Chain;
  bool Plus = false;
  bool Question = false;
  bool Clean = true;
  TChain Branch;
};

class TPostReader {
 public:
  TPostReader(QStringView Content, QStringView PageUrl,
              const std::function<bool(const TPostRequest&)>& Visit)
      : FContent(Content), FPageUrl(PageUrl), FVisit(Visit) {}

  void Read() {
    for (qsizetype From = 0; From < FContent.size() && !FDone;) {
      const qsizetype Open = FContent.indexOf(u'<', From);
      if (Open < 0) break;
      From = ReadMarkup(Open);
    }
  }

 private:
  // The page's scheme, origin, address and folder, made when a URL first needs them: most posts'
  // URLs are absolute.
  void SplitPageUrl() {
    if (FSplit) return;
    FSplit = true;
    const QStringView PageUrl = FPageUrl;
    const qsizetype Colon = PageUrl.indexOf(u':');
    FScheme = Colon > 0 ? PageUrl.first(Colon).toString().toLower() : u"http"_s;
    QStringView Rest = Colon > 0 ? PageUrl.sliced(Colon + 1) : PageUrl;
    if (!Rest.startsWith(u"//")) Rest = {};
    qsizetype PathAt = Rest.size();
    for (qsizetype I = 2; I < Rest.size(); ++I) {
      if (Rest[I] == u'/' || Rest[I] == u'?' || Rest[I] == u'#') {
        PathAt = I;
        break;
      }
    }
    FOrigin = FScheme + u':' + Rest.first(PathAt).toString();
    QStringView Path = Rest.sliced(PathAt);
    if (const qsizetype Hash = Path.indexOf(u'#'); Hash >= 0) Path.truncate(Hash);
    FPage = FOrigin + (Path.startsWith(u'/') ? Path.toString() : u'/' + Path.toString());
    QStringView Directory = Path;
    if (const qsizetype Query = Directory.indexOf(u'?'); Query >= 0) Directory.truncate(Query);
    Directory.truncate(Directory.lastIndexOf(u'/') + 1);
    FDirectory = FOrigin + (Directory.isEmpty() ? u"/"_s : Directory.toString());
  }

  // Reads what begins at the "<" at Open; where reading goes on.
  qsizetype ReadMarkup(qsizetype Open) {
    const qsizetype Next = Open + 1;
    if (Next >= FContent.size()) return FContent.size();
    const QChar After = FContent[Next];
    if (After == u'!' && StartsAt(FContent, Next, "!--"_L1)) return CommentEnd(Open);
    if (After == u'!' || After == u'?') return BogusCommentEnd(Next);
    if (After == u'/') {
      if (Next + 1 < FContent.size() && IsAsciiLetter(FContent[Next + 1])) {
        // An end tag: its attributes, if any, request nothing.
        qsizetype NameEnd = Next + 1;
        while (NameEnd < FContent.size() && !EndsName(FContent[NameEnd])) ++NameEnd;
        const qsizetype Close = ReadAttributes(NameEnd, [](QStringView, QStringView) {});
        return Close < 0 ? FContent.size() : Close + 1;
      }
      if (Next + 1 < FContent.size() && FContent[Next + 1] == u'>') return Next + 2;
      return BogusCommentEnd(Next);
    }
    if (IsAsciiLetter(After)) return ReadStartTag(Open);
    return Next;  // a "<" of the text
  }

  qsizetype CommentEnd(qsizetype Open) {
    // "<!-->" and "<!--->" end where they stand.
    const qsizetype Body = Open + 4;
    if (Body < FContent.size() && FContent[Body] == u'>') return Body + 1;
    if (StartsAt(FContent, Body, "->"_L1)) return Body + 2;
    const qsizetype End = FContent.indexOf(u"-->", Body);
    return End < 0 ? FContent.size() : End + 3;
  }

  qsizetype BogusCommentEnd(qsizetype From) {
    const qsizetype End = FContent.indexOf(u'>', From);
    return End < 0 ? FContent.size() : End + 1;
  }

  static bool EndsName(QChar C) { return IsSpace(C) || C == u'/' || C == u'>'; }

  // Reads the attributes of a tag from From, its name's end, up to its ">", calling Visit with
  // each name and raw value; the ">"'s offset, or -1 when the post ends first (a browser then
  // drops the tag).
  template <typename TVisit>
  qsizetype ReadAttributes(qsizetype From, TVisit&& Visit) const {
    const QStringView C = FContent;
    const qsizetype Size = C.size();
    for (qsizetype I = From;;) {
      while (I < Size && (IsSpace(C[I]) || C[I] == u'/')) ++I;
      if (I >= Size) return -1;
      if (C[I] == u'>') return I;
      const qsizetype NameAt = I++;  // a name may begin with "="
      while (I < Size && !EndsName(C[I]) && C[I] != u'=') ++I;
      const QStringView Name = C.sliced(NameAt, I - NameAt);
      qsizetype J = I;
      while (J < Size && IsSpace(C[J])) ++J;
      QStringView Value;
      if (J < Size && C[J] == u'=') {
        ++J;
        while (J < Size && IsSpace(C[J])) ++J;
        if (J >= Size) return -1;
        if (C[J] == u'"' || C[J] == u'\'') {
          const qsizetype End = C.indexOf(C[J], J + 1);
          if (End < 0) return -1;
          Value = C.sliced(J + 1, End - J - 1);
          I = End + 1;
        } else {
          qsizetype End = J;
          while (End < Size && !IsSpace(C[End]) && C[End] != u'>') ++End;
          Value = C.sliced(J, End - J);
          I = End;
        }
      }
      Visit(Name, Value);
    }
  }

  qsizetype ReadStartTag(qsizetype Open) {
    qsizetype NameEnd = Open + 1;
    while (NameEnd < FContent.size() && !EndsName(FContent[NameEnd])) ++NameEnd;
    const TTagName* Known = TagOf(FContent.sliced(Open + 1, NameEnd - Open - 1));
    const TTag Tag = Known ? Known->Tag : TTag::Other;
    TAttributes A;
    const qsizetype Close = ReadAttributes(NameEnd, [&A](QStringView Name, QStringView Value) {
      if (Name.size() > 2 && StartsAt(Name, 0, "on"_L1)) {
        A.Scripted = true;
        return;
      }
      for (const TAttributeSlot& Known : AttributeSlots) {
        if (!Is(Name, Known.Name)) continue;
        std::optional<QStringView>& Slot = A.*Known.Slot;
        if (!Slot) Slot = Value;
        return;
      }
    });
    if (Close < 0) return FContent.size();
    TagRequests(Tag, A, Open);
    if (A.Background) EmitAttribute(*A.Background, TRequestType::Image, Open);
    if (A.Style) {
      const TValue Style(*A.Style);
      ReadCss(Style.View, Open, -1, false);
    }
    if (A.Scripted) {
      ReadAttributes(NameEnd, [this, Open](QStringView Name, QStringView Value) {
        if (Name.size() > 2 && StartsAt(Name, 0, "on"_L1) && !FDone) {
          const TValue Script(Value);
          ReadScript(Script.View, Open, -1);
        }
      });
    }
    return Known ? TextAfter(*Known, Close + 1) : Close + 1;
  }

  void TagRequests(TTag Tag, const TAttributes& A, qsizetype Open) {
    switch (Tag) {
      case TTag::Script:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Script, Open);
        break;
      case TTag::Image:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Image, Open);
        if (A.Srcset) ReadSrcset(*A.Srcset, Open);
        break;
      case TTag::Input:
        if (A.Src && A.Type && Is(TValue(*A.Type).View.trimmed(), "image"_L1))
          EmitAttribute(*A.Src, TRequestType::Image, Open);
        break;
      case TTag::Frame:
      case TTag::InlineFrame:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Subdocument, Open);
        break;
      case TTag::Embed:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Object, Open);
        break;
      case TTag::Object:
        if (A.Data) EmitAttribute(*A.Data, TRequestType::Object, Open);
        break;
      case TTag::Param:
        if (A.Value && A.Name && Is(TValue(*A.Name).View.trimmed(), "movie"_L1))
          EmitAttribute(*A.Value, TRequestType::Object, Open);
        break;
      case TTag::Video:
      case TTag::Audio:
      case TTag::Source:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Media, Open);
        if (A.Poster) EmitAttribute(*A.Poster, TRequestType::Media, Open);
        // <source srcset> chooses a picture of a <picture>.
        if (Tag == TTag::Source && A.Srcset) ReadSrcset(*A.Srcset, Open);
        break;
      case TTag::Link:
        if (A.Href && A.Rel && HasToken(TValue(*A.Rel).View, "stylesheet"_L1))
          EmitAttribute(*A.Href, TRequestType::Stylesheet, Open);
        break;
      case TTag::Anchor:
        // The link itself is where a click goes, no request; its ping is one.
        if (A.Ping) {
          const TValue Ping(*A.Ping);
          for (const QStringView Url : Ping.View.tokenize(u' ', Qt::SkipEmptyParts))
            Emit(Url, TRequestType::Ping, Open);
        }
        break;
      default:
        break;
    }
  }

  static bool HasToken(QStringView List, QLatin1StringView Token) {
    for (qsizetype I = 0; I < List.size();) {
      while (I < List.size() && IsSpace(List[I])) ++I;
      qsizetype End = I;
      while (End < List.size() && !IsSpace(List[End])) ++End;
      if (End > I && Is(List.sliced(I, End - I), Token)) return true;
      I = End;
    }
    return false;
  }

  // Where markup goes on after a start tag that ends at From: behind the text of the elements
  // whose text is no markup, which a script or a style sheet is read for.
  qsizetype TextAfter(const TTagName& Known, qsizetype From) {
    switch (Known.Tag) {
      case TTag::Script:
      case TTag::Style:
      case TTag::InlineFrame:
      case TTag::Text:
        break;
      case TTag::PlainText:
        return FContent.size();
      default:
        return From;
    }
    const qsizetype End = RawTextEnd(From, Known.Name);
    if (Known.Tag == TTag::Script) ReadScript(FContent.sliced(From, End - From), -1, From);
    if (Known.Tag == TTag::Style) ReadCss(FContent.sliced(From, End - From), -1, From, true);
    return End;
  }

  // Where the end tag "</Name" of the element whose text begins at From begins: at a "</" and
  // the name, followed by a blank, "/" or ">". The post's end when there is none.
  qsizetype RawTextEnd(qsizetype From, QLatin1StringView Name) const {
    for (qsizetype At = FContent.indexOf(u"</", From); At >= 0;
         At = FContent.indexOf(u"</", At + 2)) {
      const qsizetype After = At + 2 + Name.size();
      if (After >= FContent.size()) break;
      if (StartsAt(FContent, At + 2, Name) && EndsName(FContent[After])) return At;
    }
    return FContent.size();
  }

  void EmitAttribute(QStringView Raw, TRequestType Type, qsizetype At) {
    const TValue Value(Raw);
    Emit(Value.View, Type, At);
  }

  void ReadSrcset(QStringView Raw, qsizetype At) {
    const TValue Value(Raw);
    const QStringView Set = Value.View;
    for (qsizetype I = 0; I < Set.size() && !FDone;) {
      while (I < Set.size() && (IsSpace(Set[I]) || Set[I] == u',')) ++I;
      if (I >= Set.size()) break;
      const qsizetype Start = I;
      while (I < Set.size() && !IsSpace(Set[I])) ++I;
      QStringView Url = Set.sliced(Start, I - Start);
      const bool Descriptors = !Url.endsWith(u',');
      while (Url.endsWith(u',')) Url.chop(1);
      Emit(Url, TRequestType::Image, At);
      if (!Descriptors) continue;
      // The descriptors ("2x", "640w") run to the next comma outside parentheses.
      for (int Depth = 0; I < Set.size(); ++I) {
        if (Set[I] == u'(') ++Depth;
        if (Set[I] == u')' && Depth > 0) --Depth;
        if (Set[I] == u',' && Depth == 0) break;
      }
    }
  }

  // -- Style sheets ----------------------------------------------------------------------------

  // Reads the url() of Css, the value of a style attribute (every request at FixedAt) or the
  // text of a <style> element at CssAt (each request where its url() or @import stands), and,
  // in the latter, the style sheets it imports.
  void ReadCss(QStringView Css, qsizetype FixedAt, qsizetype CssAt, bool Imports) {
    const qsizetype Size = Css.size();
    for (qsizetype I = 0; I < Size && !FDone;) {
      const QChar C = Css[I];
      if (C == u'/' && I + 1 < Size && Css[I + 1] == u'*') {
        const qsizetype End = Css.indexOf(u"*/", I + 2);
        I = End < 0 ? Size : End + 2;
      } else if (C == u'"' || C == u'\'') {
        I = CssString(Css, I, nullptr);
      } else if (C == u'\\') {
        I += 2;
      } else if ((C == u'u' || C == u'U') && StartsAt(Css, I, "url("_L1) &&
                 (I == 0 || !IsCssNameCharacter(Css[I - 1]))) {
        QString Url;
        const qsizetype At = I;
        I = CssUrl(Css, I + 4, Url);
        Emit(Url, TRequestType::Image, FixedAt >= 0 ? FixedAt : CssAt + At);
      } else if (C == u'@' && Imports && StartsAt(Css, I + 1, "import"_L1)) {
        const qsizetype At = I;
        I += 7;
        while (I < Size && IsSpace(Css[I])) ++I;
        QString Url;
        if (I < Size && (Css[I] == u'"' || Css[I] == u'\'')) {
          I = CssString(Css, I, &Url);
        } else if (StartsAt(Css, I, "url("_L1)) {
          I = CssUrl(Css, I + 4, Url);
        } else {
          continue;
        }
        Emit(Url, TRequestType::Stylesheet, CssAt + At);
      } else {
        ++I;
      }
    }
  }

  static bool IsCssNameCharacter(QChar C) {
    return IsAsciiAlnum(C) || C == u'-' || C == u'_' || C.unicode() >= 0x80;
  }

  // A CSS escape at Css[At] (the backslash) appended to Out; where the text goes on.
  static qsizetype CssEscape(QStringView Css, qsizetype At, QString& Out) {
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
  static qsizetype CssString(QStringView Css, qsizetype At, QString* Value) {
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
  static qsizetype CssUrl(QStringView Css, qsizetype From, QString& Url) {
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

  // -- Scripts ---------------------------------------------------------------------------------

  // Reads the string literals of Script, the value of an on... attribute (every request at
  // FixedAt) or the text of a <script> element at ScriptAt (each request where its first
  // literal stands).
  void ReadScript(QStringView Script, qsizetype FixedAt, qsizetype ScriptAt) {
    FFixedAt = FixedAt;
    FScriptAt = ScriptAt;
    FGroups.resize(1);
    FGroups[0] = TGroup();
    FDeeper = 0;
    FVariables.clear();
    FAssigned = {};
    const qsizetype Size = Script.size();
    // Whether what came last was a value, after which a "/" divides; elsewhere it begins a
    // regular expression, whose quotes and slashes are none of the script's.
    bool AfterValue = false;
    for (qsizetype I = 0; I < Size && !FDone;) {
      const QChar C = Script[I];
      const QChar Next = I + 1 < Size ? Script[I + 1] : QChar();
      if (IsSpace(C)) {
        ++I;
        continue;
      }
      if (C == u'/' && Next == u'/') {
        I = LineEnd(Script, I);
        continue;
      }
      if (C == u'/' && Next == u'*') {
        const qsizetype End = Script.indexOf(u"*/", I + 2);
        I = End < 0 ? Size : End + 2;
        continue;
      }
      const bool Value = AfterValue;
      AfterValue = false;
      if (C == u'"' || C == u'\'' || C == u'`') {
        I = ScriptString(Script, I);
        AfterValue = true;
      } else if (C == u'/' && !Value) {
        Other();
        I = RegularExpressionEnd(Script, I);
        AfterValue = true;
      } else if (C == u'<' && StartsAt(Script, I, "<!--"_L1)) {
        I = LineEnd(Script, I);  // an old way to hide a script, read as a line comment
      } else if (C == u'+' && Next != u'+' && Next != u'=') {
        Plus();
        ++I;
      } else if (C == u'?' && Next != u'?' && Next != u'.') {
        Question();
        ++I;
      } else if (C == u':') {
        Colon();
        ++I;
      } else if (C == u'(') {
        OpenGroup();
        ++I;
      } else if (C == u')') {
        CloseGroup();
        ++I;
        AfterValue = true;
      } else if (IsScriptNameCharacter(C)) {
        const qsizetype Start = I;
        while (I < Size && IsScriptNameCharacter(Script[I])) ++I;
        I = Name(Script, Start, I);
        AfterValue = Script[I - 1] != u'=';  // not when the name was given a value
      } else {
        // Another operator: it ends the chain.
        Other();
        ++I;
        AfterValue = C == u']' || C == u'}';
      }
    }
    while (!FGroups.empty()) {
      Flush(FGroups.back().Branch);
      Flush(FGroups.back().Chain);
      FGroups.pop_back();
    }
  }

  // Where the regular expression whose "/" is at Script[At] ends, behind its flags; a "/" in
  // a class ("[/]") or escaped ends nothing. One without its closing "/" on its line is read as
  // the division it then is.
  static qsizetype RegularExpressionEnd(QStringView Script, qsizetype At) {
    bool InClass = false;
    for (qsizetype I = At + 1; I < Script.size(); ++I) {
      const QChar C = Script[I];
      if (C == u'\n' || C == u'\r') break;
      if (C == u'\\') {
        ++I;
      } else if (C == u'[') {
        InClass = true;
      } else if (C == u']') {
        InClass = false;
      } else if (C == u'/' && !InClass) {
        ++I;
        while (I < Script.size() && IsAsciiLetter(Script[I])) ++I;
        return I;
      }
    }
    return At + 1;
  }

  static bool IsScriptNameCharacter(QChar C) {
    return IsAsciiAlnum(C) || C == u'_' || C == u'$' || C == u'.' || C.unicode() >= 0x80;
  }

  static qsizetype LineEnd(QStringView Script, qsizetype From) {
    qsizetype I = From;
    while (I < Script.size() && Script[I] != u'\n' && Script[I] != u'\r' &&
           Script[I] != QChar(0x2028) && Script[I] != QChar(0x2029))
      ++I;
    return I;
  }

  // Reads the literal whose quote is at Script[At]; where the script goes on. A literal cut by
  // a line break is none; of a template, the text before its first "${" counts, joined to
  // nothing.
  qsizetype ScriptString(QStringView Script, qsizetype At) {
    const QChar Quote = Script[At];
    QString Value;
    qsizetype I = At + 1;
    bool Template = false;
    for (; I < Script.size() && Script[I] != Quote; ++I) {
      const QChar C = Script[I];
      if (Quote != u'`' && (C == u'\n' || C == u'\r')) {
        Other();
        return I;
      }
      if (Quote == u'`' && C == u'$' && I + 1 < Script.size() && Script[I + 1] == u'{') {
        Template = true;
        // What the template holds from here is code; it ends at the next unescaped "`".
        for (; I < Script.size() && Script[I] != u'`'; ++I) {
          if (Script[I] == u'\\') ++I;
        }
        break;
      }
      if (C != u'\\') {
        Value += C;
        continue;
      }
      I = ScriptEscape(Script, I, Value);
    }
    Literal(std::move(Value), At);
    if (Template) Other();
    return I < Script.size() ? I + 1 : I;
  }

  // The escape whose backslash is at Script[At], appended to Out; the offset of its last
  // character.
  static qsizetype ScriptEscape(QStringView Script, qsizetype At, QString& Out) {
    qsizetype I = At + 1;
    if (I >= Script.size()) return At;
    const QChar C = Script[I];
    auto Hex = [&](qsizetype From, qsizetype Count) -> qsizetype {
      char32_t Code = 0;
      for (qsizetype K = 0; K < Count; ++K) {
        if (From + K >= Script.size() || HexDigit(Script[From + K]) < 0) return -1;
        Code = Code * 16 + HexDigit(Script[From + K]);
      }
      AppendCodePoint(Out, Code);
      return From + Count - 1;
    };
    switch (C.unicode()) {
      case u'n':
        Out += u'\n';
        return I;
      case u't':
        Out += u'\t';
        return I;
      case u'r':
        Out += u'\r';
        return I;
      case u'\n':
      case u'\r':
        return I;  // a line continued
      case u'x':
        if (const qsizetype End = Hex(I + 1, 2); End >= 0) return End;
        break;
      case u'u':
        if (I + 1 < Script.size() && Script[I + 1] == u'{') {
          const qsizetype Close = Script.indexOf(u'}', I + 2);
          if (Close > I + 2 && Close - I - 2 <= 6) {
            if (Hex(I + 2, Close - I - 2) >= 0) return Close;
          }
          break;
        }
        if (const qsizetype End = Hex(I + 1, 4); End >= 0) return End;
        break;
      default:
        break;
    }
    Out += C;
    return I;
  }

  void Literal(QString Value, qsizetype At) {
    TChain Chain;
    Chain.Forms[0] = std::move(Value);
    Chain.Count = 1;
    Chain.At = At;
    Operand(std::move(Chain));
  }

  // A literal, a group or a variable's value: joined to the chain before it by a "+", else the
  // beginning of a chain of its own.
  void Operand(TChain Value) {
    TGroup& Group = FGroups.back();
    if (Group.Plus && Group.Chain.Count > 0) {
      TChain Joined;
      Joined.At = Group.Chain.At;
      for (qsizetype K = 0; K < Group.Chain.Count; ++K) {
        for (qsizetype L = 0; L < Value.Count && Joined.Count < MaxJoinedForms; ++L) {
          QString Form =
              L + 1 < Value.Count ? Group.Chain.Forms[K] : std::move(Group.Chain.Forms[K]);
          Join(Form, Value.Forms[L]);
          Joined.Forms[Joined.Count++] = std::move(Form);
        }
      }
      Group.Chain = std::move(Joined);
    } else {
      Flush(Group.Chain);
      Group.Chain = std::move(Value);
    }
    Group.Plus = false;
  }

  // Reads the name (or number) at Script[Start, End); where the script goes on. A name given a
  // chain of literals ("var u = '//host/';") stands for it where it is joined with "+", as in
  // u + 'matomo.php'.
  qsizetype Name(QStringView Script, qsizetype Start, qsizetype End) {
    const QStringView Text = Script.sliced(Start, End - Start);
    qsizetype Next = End;
    while (Next < Script.size() && IsSpace(Script[Next])) ++Next;
    const QChar After = Next < Script.size() ? Script[Next] : QChar();
    const QChar Second = Next + 1 < Script.size() ? Script[Next + 1] : QChar();
    if (After == u'=' && Second != u'=' && Second != u'>') {
      Other();
      if (Text.size() <= MaxVariableName) {
        FAssigned = Text;
        FAssignedGroup = static_cast<qsizetype>(FGroups.size());
      }
      return Next + 1;
    }
    const TGroup& Group = FGroups.back();
    const bool Joined = (Group.Plus && Group.Chain.Count > 0) || (After == u'+' && Second != u'+');
    for (const auto& [Variable, Value] : FVariables) {
      if (Joined && Variable == Text) {
        Operand(Value);
        return End;
      }
    }
    Other();
    return End;
  }

  static void Join(QString& Form, QStringView Value) {
    if (Form.size() < MaxRequestUrlLength)
      Form += Value.first(qMin(Value.size(), MaxRequestUrlLength - Form.size()));
  }

  void Plus() {
    TGroup& Group = FGroups.back();
    if (Group.Chain.Count > 0 && !Group.Plus) {
      Group.Plus = true;
    } else {
      Other();
    }
  }

  void Question() {
    TGroup& Group = FGroups.back();
    Flush(Group.Branch);
    Flush(Group.Chain);
    Group.Plus = false;
    Group.Question = true;
    Group.Clean = true;
  }

  void Colon() {
    TGroup& Group = FGroups.back();
    if (Group.Question && Group.Clean && Group.Chain.Count > 0 && !Group.Plus &&
        Group.Branch.Count == 0) {
      std::swap(Group.Branch, Group.Chain);
      Group.Chain.Count = 0;
      return;
    }
    Other();
  }

  void Other() {
    TGroup& Group = FGroups.back();
    if (!FAssigned.isEmpty() && FAssignedGroup == static_cast<qsizetype>(FGroups.size())) {
      if (Group.Chain.Count > 0 && Group.Branch.Count == 0 && !Group.Plus) Remember(Group.Chain);
      FAssigned = {};
    }
    Flush(Group.Branch);
    Flush(Group.Chain);
    Group.Plus = false;
    Group.Clean = false;
  }

  void OpenGroup() {
    if (FDeeper > 0 || static_cast<qsizetype>(FGroups.size()) >= MaxScriptNesting) {
      Other();
      ++FDeeper;
      return;
    }
    // What stands before the "(" is a function's name or another group: the chain before it
    // stays open only for a "+" that joins it to this group.
    FGroups.emplace_back();
  }

  void CloseGroup() {
    if (FDeeper > 0) {
      --FDeeper;
      Other();
      return;
    }
    if (FGroups.size() == 1) {
      Other();
      return;
    }
    TGroup Inner = std::move(FGroups.back());
    FGroups.pop_back();
    const bool Ternary = Inner.Question && Inner.Clean && Inner.Branch.Count > 0 &&
                         Inner.Chain.Count > 0 && !Inner.Plus;
    const bool Single = !Inner.Question && Inner.Clean && Inner.Chain.Count > 0 && !Inner.Plus;
    if (!Ternary && !Single) {
      Flush(Inner.Branch);
      Flush(Inner.Chain);
      Other();
      return;
    }
    TChain Value = std::move(Ternary ? Inner.Branch : Inner.Chain);
    if (Ternary) {
      for (qsizetype K = 0; K < Inner.Chain.Count && Value.Count < MaxJoinedForms; ++K)
        Value.Forms[Value.Count++] = std::move(Inner.Chain.Forms[K]);
    }
    Operand(std::move(Value));
  }

  void Remember(const TChain& Value) {
    for (auto& [Variable, Known] : FVariables) {
      if (Variable == FAssigned) {
        Known = Value;
        return;
      }
    }
    if (static_cast<qsizetype>(FVariables.size()) < MaxScriptVariables)
      FVariables.emplace_back(FAssigned, Value);
  }

  // Hands on every URL of a finished chain, and forgets it.
  void Flush(TChain& Chain) {
    for (qsizetype K = 0; K < Chain.Count && !FDone; ++K) {
      ScriptUrls(Chain.Forms[K], FFixedAt >= 0 ? FFixedAt : FScriptAt + Chain.At);
      Chain.Forms[K].clear();
    }
    Chain.Count = 0;
  }

  // The URLs a literal is or holds: one at its start (behind blanks), and every further one
  // behind "http://", "https://" or a "//" that an attribute's quote, "=" or "(" stands before,
  // as in the markup a script writes. Each ends at a blank, a quote, "<" or ">".
  void ScriptUrls(QStringView Value, qsizetype At) {
    qsizetype I = 0;
    while (I < Value.size() && IsSpace(Value[I])) ++I;
    bool First = true;
    for (qsizetype Slashes = Value.indexOf(u"//", I); Slashes >= 0 && !FDone;
         Slashes = Value.indexOf(u"//", I)) {
      qsizetype Start = -1;
      if (Slashes >= 5 && StartsAt(Value, Slashes - 5, "http:"_L1)) Start = Slashes - 5;
      if (Slashes >= 6 && StartsAt(Value, Slashes - 6, "https:"_L1)) Start = Slashes - 6;
      if (Start < 0 && First && Slashes == I) Start = Slashes;
      if (Start < 0 && Slashes > 0) {
        const QChar Before = Value[Slashes - 1];
        if (Before == u'"' || Before == u'\'' || Before == u'=' || Before == u'(' ||
            IsSpace(Before))
          Start = Slashes;
      }
      if (Start > 0 && Start != Slashes) {
        // "xhttp://" is no scheme of its own.
        if (IsAsciiLetter(Value[Start - 1])) Start = -1;
      }
      First = false;
      qsizetype End = Slashes + 2;
      while (End < Value.size() && !EndsScriptUrl(Value[End])) ++End;
      I = End;
      if (Start < 0 || End == Slashes + 2 || Value[Slashes + 2] == u'/') continue;
      const QString Url = Resolve(Value.sliced(Start, End - Start));
      for (const TRequestType Type :
           {TRequestType::Script, TRequestType::XmlHttpRequest, TRequestType::Image}) {
        if (!Url.isEmpty()) Visit(Url, Type, At);
      }
    }
  }

  static bool EndsScriptUrl(QChar C) {
    return C.unicode() <= 0x20 || C == u'"' || C == u'\'' || C == u'`' || C == u'<' || C == u'>';
  }

  // -- URLs ------------------------------------------------------------------------------------

  void Emit(QStringView Raw, TRequestType Type, qsizetype At) {
    const QString Url = Resolve(Raw);
    if (!Url.isEmpty()) Visit(Url, Type, At);
  }

  void Visit(const QString& Url, TRequestType Type, qsizetype At) {
    if (FDone) return;
    FCharacters += Url.size();
    if (++FCount > MaxPostRequests ||
        FCharacters > MaxRequestCharactersPerCharacter * FContent.size() + MaxRequestUrlLength ||
        !FVisit(TPostRequest{Url, Type, At}))
      FDone = true;
  }

  // Raw, as a browser reads a URL that a post wrote: absolute, resolved against the page;
  // empty for what asks the network for nothing (data:, javascript:, an empty value) or not by
  // HTTP. Blanks around it and line breaks and tabs in it are dropped; cut to
  // MaxRequestUrlLength.
  QString Resolve(QStringView Raw) {
    while (!Raw.isEmpty() && Raw.front().unicode() <= 0x20) Raw = Raw.sliced(1);
    while (!Raw.isEmpty() && Raw.back().unicode() <= 0x20) Raw.chop(1);
    if (Raw.isEmpty()) return {};
    QString Kept;
    if (std::any_of(Raw.begin(), Raw.end(),
                    [](QChar C) { return C == u'\t' || C == u'\n' || C == u'\r'; })) {
      Kept = Raw.toString();
      Kept.remove(u'\t').remove(u'\n').remove(u'\r');
      Raw = Kept;
    }
    QString Url;
    qsizetype Scheme = 0;
    if (IsAsciiLetter(Raw[0])) {
      while (Scheme < Raw.size() && (IsAsciiAlnum(Raw[Scheme]) || Raw[Scheme] == u'+' ||
                                     Raw[Scheme] == u'-' || Raw[Scheme] == u'.'))
        ++Scheme;
    }
    const auto IsSlash = [](QChar C) { return C == u'/' || C == u'\\'; };
    if (Scheme > 0 && Scheme < Raw.size() && Raw[Scheme] == u':') {
      const QStringView Name = Raw.first(Scheme);
      if (!Is(Name, "http"_L1) && !Is(Name, "https"_L1)) return {};
      QStringView Rest = Raw.sliced(Scheme + 1);
      if (!Rest.isEmpty() && !IsSlash(Rest[0])) SplitPageUrl();
      if ((Name == u"http" || Name == u"https") && Rest.startsWith(u"//") &&
          (Rest.size() == 2 || !IsSlash(Rest[2]))) {
        Url = Raw.toString();  // as nearly every post writes it
      } else if (Rest.isEmpty() ||
                 (!IsSlash(Rest[0]) && Name.compare(FScheme, Qt::CaseInsensitive) == 0)) {
        // "http:a.gif" on a page of that scheme is a path of its own.
        SplitPageUrl();
        Url = FDirectory + Rest.toString();
      } else {
        // Any number of slashes stands before the host, as the browser reads them.
        while (!Rest.isEmpty() && IsSlash(Rest[0])) Rest = Rest.sliced(1);
        Url = Name.toString().toLower() + u"://"_s + Rest.toString();
      }
    } else if (SplitPageUrl(); IsSlash(Raw[0]) && Raw.size() > 1 && IsSlash(Raw[1])) {
      Url = FScheme + u"://"_s + Raw.sliced(2).toString();
    } else if (IsSlash(Raw[0])) {
      Url = FOrigin + u'/' + Raw.sliced(1).toString();
    } else if (Raw[0] == u'#') {
      Url = FPage;
    } else if (Raw[0] == u'?') {
      Url =
          FPage.left(FPage.indexOf(u'?') < 0 ? FPage.size() : FPage.indexOf(u'?')) + Raw.toString();
    } else {
      Url = FDirectory + Raw.toString();
    }
    // A URL without a host asks for nothing.
    const qsizetype Host = Url.indexOf(u':') + 3;
    if (Host >= Url.size() || Url[Host] == u'/' || Url[Host] == u'\\' || Url[Host] == u'?' ||
        Url[Host] == u'#')
      return {};
    // Before its query, a backslash is a slash to the browser.
    const qsizetype Query = Url.indexOf(u'?');
    for (qsizetype I = Url.indexOf(u'\\'); I >= 0 && (Query < 0 || I < Query);
         I = Url.indexOf(u'\\', I + 1)) {
      if (Url[I] == u'\\') Url[I] = u'/';
    }
    if (Url.size() > MaxRequestUrlLength) Url.truncate(MaxRequestUrlLength);
    return Url;
  }

  QStringView FContent;
  QStringView FPageUrl;
  bool FSplit = false;
  const std::function<bool(const TPostRequest&)>& FVisit;
  QString FScheme, FOrigin, FPage, FDirectory;
  qsizetype FCount = 0;
  qsizetype FCharacters = 0;
  bool FDone = false;
  // The script being read: its groups, innermost last; how many "(" beyond MaxScriptNesting
  // are open; and where its requests stand.
  std::vector<TGroup> FGroups;
  qsizetype FDeeper = 0;
  // The names given a chain of literals, and the name being given one, in the group of this
  // depth.
  std::vector<std::pair<QStringView, TChain>> FVariables;
  QStringView FAssigned;
  qsizetype FAssignedGroup = 0;
  qsizetype FFixedAt = -1;
  qsizetype FScriptAt = 0;
};

}  // namespace

void ForEachPostRequest(QStringView Content, QStringView PageUrl,
                        const std::function<bool(const TPostRequest&)>& Visit) {
  TPostReader(Content, PageUrl, Visit).Read();
}

std::vector<TPostRequest> PostRequests(QStringView Content, QStringView PageUrl) {
  std::vector<TPostRequest> Requests;
  ForEachPostRequest(Content, PageUrl, [&Requests](const TPostRequest& Request) {
    Requests.push_back(Request);
    return true;
  });
  return Requests;
}
