#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

#include "scan/RequestType.h"

// One request a browser would make to show a post: the URL, absolute; the kind of request; and
// where it stands in the post: at the "<" of its tag, or, in the text of a <script> or <style>
// element, at the string literal or url() that names it.
struct TPostRequest {
  // Where the request was read: an attribute of its tag, a style sheet's url() or @import, or
  // a string of a script.
  enum TOrigin : uint8_t { Tag, Css, Script };

  QString Url;
  TRequestType Type;
  qsizetype At;
  TOrigin Origin = Tag;
};

// Where a link of a post leads (<a href>, <area href>): no request, but a click on it is one.
// At is its tag's "<".
struct TPostLink {
  QString Url;
  qsizetype At;
};

// A URL is matched on this many characters at most; a longer one is cut here.
inline constexpr qsizetype MaxRequestUrlLength = 4096;
// The most requests read from one post. Far above what a post shows; what lies beyond is read
// no further, so a post cannot make the reader's output grow without end.
inline constexpr qsizetype MaxPostRequests = 16384;
// All URLs read from one post together hold at most this many characters for each character of
// the post (and one URL of the longest more): a name given a long string and joined again and
// again cannot make the post's requests longer than the post by more than this.
inline constexpr qsizetype MaxRequestCharactersPerCharacter = 4;
// A string joined from literals with "+" grows to at most MaxRequestUrlLength characters, and
// the branches of "?:" give it at most this many forms: 1 MiB of 'http://a'+ costs its length.
inline constexpr qsizetype MaxJoinedForms = 4;
// A script's names given a chain of literals that stand for it when joined: at most this many
// of them, each name at most MaxVariableName characters long.
inline constexpr qsizetype MaxScriptVariables = 16;
inline constexpr qsizetype MaxVariableName = 64;
// Parentheses nested deeper than this in a script are read as text of the expression they are
// in, not as groups of their own.
inline constexpr qsizetype MaxScriptNesting = 32;

// Every request a browser would make for Content, a post's HTML, shown on the page at PageUrl
// (against which "//host" and relative URLs resolve), in document order:
// - from tags: <script src> script; <img src|srcset>, <input type=image src>, background=, CSS
//   url() in a style attribute or <style> text: image (@import in <style>: stylesheet);
//   <iframe|frame src> subdocument; <embed src>, <object data>, <param name=movie value>
//   object; <video|audio|source src>, poster: media; <source srcset>: image;
//   <link rel=stylesheet href>: stylesheet; <a|area ping>: ping;
// - from script text (inline <script> bodies and on... attributes): every string literal that
//   is or holds a URL (http://, https:// or //), also one joined from adjacent literals with
//   "+", through the branches of a parenthesised "?:" and through a name given such a chain
//   earlier in the same script ("var u='//host/'; ... u+'x.php'"); each as script, xmlhttprequest
//   and image, since a script can ask for it in any of these ways.
// Comments and the text of <script>, <style>, <textarea>, <title> (and the other elements
// whose text is never markup) start no tag. <noscript> is read as markup: what it holds is
// requested by every visitor whose browser runs no script. Attribute values, quoted or not,
// have their character references decoded. Costs time in proportion to Content's length.
std::vector<TPostRequest> PostRequests(QStringView Content, QStringView PageUrl);

// The same requests, handed to Visit one at a time, until it returns false.
void ForEachPostRequest(QStringView Content, QStringView PageUrl,
                        const std::function<bool(const TPostRequest&)>& Visit);
// The same, and in the same walk each link, resolved as a request is, handed to VisitLink in
// document order among the requests (never beyond the reading's bounds).
void ForEachPostRequest(QStringView Content, QStringView PageUrl,
                        const std::function<bool(const TPostRequest&)>& Visit,
                        const std::function<void(const TPostLink&)>& VisitLink);
