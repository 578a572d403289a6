// PostRequests: every URL a post would make the browser request, with its request type.
#include "scan/PostRequests.h"

#include <QLatin1StringView>
#include <array>
#include <optional>

#include "scan/CssUrls.h"
#include "scan/HtmlTags.h"
#include "scan/PostCharacters.h"
#include "scan/ScriptLiterals.h"
#include "scan/UrlResolver.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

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

// An on... attribute: its value is a script.
bool IsEventAttribute(QStringView Name) { return Name.size() > 2 && StartsAt(Name, 0, "on"_L1); }

// Keeps the attribute if it is the first of its name that a request can come from.
void TakeAttribute(TAttributes& A, QStringView Name, QStringView Value) {
  if (IsEventAttribute(Name)) {
    A.Scripted = true;
    return;
  }
  for (const TAttributeSlot& Known : AttributeSlots) {
    if (!Is(Name, Known.Name)) continue;
    std::optional<QStringView>& Slot = A.*Known.Slot;
    if (!Slot) Slot = Value;
    return;
  }
}

// Walks a post's tags and hands on each request of them, of their style sheets and of their
// scripts, until the visitor or a bound says no more.
class TPostReader {
 public:
  TPostReader(QStringView Content, QStringView PageUrl,
              const std::function<bool(const TPostRequest&)>& Visit)
      : FContent(Content), FUrls(PageUrl), FVisit(Visit) {}

  void Read() {
    THtmlTags Tags(FContent);
    for (THtmlStartTag Tag; !FDone;) {
      TAttributes A;
      if (!Tags.Next(Tag,
                     [&A](QStringView Name, QStringView Value) { TakeAttribute(A, Name, Value); }))
        break;
      StartTagRequests(Tag, A);
    }
  }

 private:
  // The requests of a start tag, in document order: its own attributes', its style
  // attribute's, its on... attributes' scripts', then its element's script or style sheet.
  void StartTagRequests(const THtmlStartTag& Tag, const TAttributes& A) {
    const qsizetype Open = Tag.Open;
    TagRequests(Tag.Tag, A, Open);
    if (A.Background) EmitAttribute(*A.Background, TRequestType::Image, Open);
    if (A.Style) {
      const TAttributeValue Style(*A.Style);
      ReadCss(Style.View, Open, -1, false);
    }
    if (A.Scripted) {
      ReadAttributes(FContent, Tag.AttributesAt, [this, Open](QStringView Name, QStringView Value) {
        if (IsEventAttribute(Name) && !FDone) {
          const TAttributeValue Script(Value);
          ReadScript(Script.View, Open, -1);
        }
      });
    }
    if (Tag.Tag == THtmlTag::Script) ReadScript(Tag.Text, -1, Tag.TextAt);
    if (Tag.Tag == THtmlTag::Style) ReadCss(Tag.Text, -1, Tag.TextAt, true);
  }

  void TagRequests(THtmlTag Tag, const TAttributes& A, qsizetype Open) {
    switch (Tag) {
      case THtmlTag::Script:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Script, Open);
        break;
      case THtmlTag::Image:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Image, Open);
        if (A.Srcset) ReadSrcset(*A.Srcset, Open);
        break;
      case THtmlTag::Input:
        if (A.Src && A.Type && Is(TAttributeValue(*A.Type).View.trimmed(), "image"_L1))
          EmitAttribute(*A.Src, TRequestType::Image, Open);
        break;
      case THtmlTag::Frame:
      case THtmlTag::InlineFrame:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Subdocument, Open);
        break;
      case THtmlTag::Embed:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Object, Open);
        break;
      case THtmlTag::Object:
        if (A.Data) EmitAttribute(*A.Data, TRequestType::Object, Open);
        break;
      case THtmlTag::Param:
        if (A.Value && A.Name && Is(TAttributeValue(*A.Name).View.trimmed(), "movie"_L1))
          EmitAttribute(*A.Value, TRequestType::Object, Open);
        break;
      case THtmlTag::Video:
      case THtmlTag::Audio:
      case THtmlTag::Source:
        if (A.Src) EmitAttribute(*A.Src, TRequestType::Media, Open);
        if (A.Poster) EmitAttribute(*A.Poster, TRequestType::Media, Open);
        // <source srcset> chooses a picture of a <picture>.
        if (Tag == THtmlTag::Source && A.Srcset) ReadSrcset(*A.Srcset, Open);
        break;
      case THtmlTag::Link:
        if (A.Href && A.Rel && HasToken(TAttributeValue(*A.Rel).View, "stylesheet"_L1))
          EmitAttribute(*A.Href, TRequestType::Stylesheet, Open);
        break;
      case THtmlTag::Anchor:
        // The link itself is where a click goes, no request; its ping is one.
        if (A.Ping) {
          const TAttributeValue Ping(*A.Ping);
          for (const QStringView Url : Ping.View.tokenize(u' ', Qt::SkipEmptyParts))
            Emit(Url, TRequestType::Ping, Open);
        }
        break;
      default:
        break;
    }
  }

  void EmitAttribute(QStringView Raw, TRequestType Type, qsizetype At) {
    const TAttributeValue Value(Raw);
    Emit(Value.View, Type, At);
  }

  void ReadSrcset(QStringView Raw, qsizetype At) {
    const TAttributeValue Value(Raw);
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

  // Reads the url() of Css, the value of a style attribute (every request at FixedAt) or the
  // text of a <style> element at CssAt (each request where its url() or @import stands), and,
  // in the latter, the style sheets it imports.
  void ReadCss(QStringView Css, qsizetype FixedAt, qsizetype CssAt, bool Imports) {
    TCssUrls Urls(Css, Imports);
    for (TCssUrl Found; !FDone && Urls.Next(Found);)
      Emit(Found.Url, Found.Import ? TRequestType::Stylesheet : TRequestType::Image,
           FixedAt >= 0 ? FixedAt : CssAt + Found.At);
  }

  // Reads the strings of Script, the value of an on... attribute (every request at FixedAt)
  // or the text of a <script> element at ScriptAt (each request where its first literal
  // stands). A URL of a script is asked for in each way a script can ask for it.
  void ReadScript(QStringView Script, qsizetype FixedAt, qsizetype ScriptAt) {
    FLiterals.Read(Script);
    for (TScriptString String; !FDone && FLiterals.Next(String);) {
      const qsizetype At = FixedAt >= 0 ? FixedAt : ScriptAt + String.At;
      TScriptStringUrls Urls(String.Value);
      for (QStringView Raw; !FDone && Urls.Next(Raw);) {
        const QString Url = FUrls.Resolve(Raw);
        if (Url.isEmpty()) continue;
        for (const TRequestType Type :
             {TRequestType::Script, TRequestType::XmlHttpRequest, TRequestType::Image})
          Visit(Url, Type, At);
      }
    }
  }

  void Emit(QStringView Raw, TRequestType Type, qsizetype At) {
    const QString Url = FUrls.Resolve(Raw);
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

  QStringView FContent;
  TUrlResolver FUrls;
  const std::function<bool(const TPostRequest&)>& FVisit;
  // One reader for every script of the post, so that its storage is made once.
  TScriptLiterals FLiterals;
  qsizetype FCount = 0;
  qsizetype FCharacters = 0;
  bool FDone = false;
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
