#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "scan/PostCharacters.h"

// The tags whose attributes make requests, and those whose text is never markup.
enum class THtmlTag {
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

// One start tag of a post: its kind, where its "<" and its ">" stand and where its attributes
// begin (to read them once more). For an element whose text is never markup (<script>,
// <style>, <textarea>, <title>, ...), Text is that text, up to its end tag or the post's end,
// beginning at TextAt in the post.
struct THtmlStartTag {
  THtmlTag Tag = THtmlTag::Other;
  qsizetype Open = 0;
  qsizetype AttributesAt = 0;
  qsizetype Close = 0;
  QStringView Text;
  qsizetype TextAt = 0;
};

// Whether C ends a tag's or an attribute's name.
inline bool EndsTagName(QChar C) { return PostCharacters::IsSpace(C) || C == u'/' || C == u'>'; }

// Reads the attributes of a tag of Content from From, where its name ends, up to its ">",
// calling Visit(Name, RawValue) with each attribute as written (a value's character references
// not yet decoded; an empty value for an attribute without one); the ">"'s offset, or -1 when
// the post ends first (a browser then drops the tag). A quoted value may hold ">".
template <typename TVisit>
qsizetype ReadAttributes(QStringView Content, qsizetype From, TVisit&& Visit) {
  using PostCharacters::IsSpace;
  const QStringView C = Content;
  const qsizetype Size = C.size();
  for (qsizetype I = From;;) {
    while (I < Size && (IsSpace(C[I]) || C[I] == u'/')) ++I;
    if (I >= Size) return -1;
    if (C[I] == u'>') return I;
    const qsizetype NameAt = I++;  // a name may begin with "="
    while (I < Size && !EndsTagName(C[I]) && C[I] != u'=') ++I;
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

// The start tags of a post's markup in document order, as a browser's tokenizer finds them:
// text, comments ("<!--" to "-->"), bogus comments ("<!", "<?" and "</" not followed by a
// letter, to the next ">") and end tags are passed over; the text of an element whose text is
// never markup is handed on with its tag, never read as tags; <plaintext> ends the markup.
// Each character of the post is read once (a tag's attributes once more only when asked).
class THtmlTags {
 public:
  explicit THtmlTags(QStringView Content) : FContent(Content) {}

  // Reads on to the next start tag, handing each of its attributes to
  // Attribute(Name, RawValue) as ReadAttributes does; false when the post holds no further one
  // (a tag that the post's end cuts is none).
  template <typename TVisit>
  bool Next(THtmlStartTag& Tag, TVisit&& Attribute) {
    if (!BeginTag(Tag)) return false;
    Tag.Close = ReadAttributes(FContent, Tag.AttributesAt, Attribute);
    return EndTag(Tag);
  }

 private:
  bool BeginTag(THtmlStartTag& Tag);
  bool EndTag(THtmlStartTag& Tag);
  qsizetype MarkupEnd(qsizetype Open) const;
  qsizetype CommentEnd(qsizetype Open) const;
  qsizetype BogusCommentEnd(qsizetype From) const;
  qsizetype RawTextEnd(qsizetype From, QLatin1StringView Name) const;

  QStringView FContent;
  qsizetype FFrom = 0;
  // The name of the tag being read, when it is one of those the reader knows.
  QLatin1StringView FName;
};

// An attribute's value with its character references decoded, as the browser reads it.
QString DecodeReferences(QStringView Value);

// An attribute's value as the browser reads it, its references decoded only where it has any.
struct TAttributeValue {
  QStringView View;
  QString Decoded;
  explicit TAttributeValue(QStringView Raw) : View(Raw) {
    if (Raw.contains(u'&')) {
      Decoded = DecodeReferences(Raw);
      View = Decoded;
    }
  }
};

// Whether List, a value of blank-separated tokens (as rel= holds), holds Token in any case.
bool HasToken(QStringView List, QLatin1StringView Token);
