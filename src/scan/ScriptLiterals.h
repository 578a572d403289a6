#pragma once

#include <QString>
#include <QStringView>
#include <memory>

// One string a script builds from its literals, in one of its forms, and where its first
// literal's quote stands in the script.
struct TScriptString {
  QString Value;
  qsizetype At = 0;
};

// The strings of a script (an inline <script> element's text or an on... attribute's value),
// each handed on once the chain of it is finished: every string literal, joined with what "+"
// joins to it (literals, a parenthesised group of them, a name given a chain of them earlier in
// the same script: "var u='//host/'; ... u+'x.php'"), in each of the forms the branches of a
// parenthesised "?:" give it. A script that joins a scheme literal to a name the reader cannot
// follow ("https://" + l) also hands on, once it has ended, each of its literals that is an
// address without a scheme ('edge.fullstory.com/s/fs.js') as "https://" and that address.
// Comments, regular expressions and what a template holds from its first "${" are no literals. Each
// character of the script is read once; a form is at most MaxRequestUrlLength characters, a chain
// at most MaxJoinedForms forms, at most MaxScriptVariables names are kept, and groups deeper than
// MaxScriptNesting are text of the group they are in.
class TScriptLiterals {
 public:
  TScriptLiterals();
  ~TScriptLiterals();
  TScriptLiterals(const TScriptLiterals&) = delete;
  TScriptLiterals& operator=(const TScriptLiterals&) = delete;

  // Begins reading Script, which must outlive the reading; what was read before is forgotten.
  void Read(QStringView Script);
  // The next finished string of the script, in the order the chains end; false when the
  // script holds no more.
  bool Next(TScriptString& String);

 private:
  // The reader's state and steps, out of sight: a script's chains, groups and names.
  class TReader;
  std::unique_ptr<TReader> FReader;
};

// The URLs a script's string is or holds, as written (not yet resolved): one at its start
// (behind blanks), and every further one behind "http://", "https://" or a "//" that an
// attribute's quote, "=", "(" or a blank stands before, as in the markup a script writes. Each
// ends at a blank, a quote, "<" or ">". A "//" with nothing or a third "/" behind it is none.
// A string that holds an address escaped for unescape() and its kin ("%3Cscript%20src%3D%22"
// "https%3A//host/a.js%22%3E", which document.write(unescape(...)) makes a tag of) is read as
// what unescaping makes of it: each "%" and two hexadecimal digits of an ASCII character is that
// character. Only a "%3A//" says so: an address given whole as a parameter ("?u=https%3A%2F%2F
// host") is text of the one it stands in, as a browser asks only for that one.
class TScriptStringUrls {
 public:
  explicit TScriptStringUrls(QStringView Value);
  TScriptStringUrls(const TScriptStringUrls&) = delete;
  TScriptStringUrls& operator=(const TScriptStringUrls&) = delete;

  // The next URL of the string; false when it holds no more.
  bool Next(QStringView& Url);

 private:
  qsizetype UrlStart(qsizetype Slashes) const;

  QString FUnescaped;  // the string unescaped, where it is read so; FValue views it then
  QStringView FValue;
  qsizetype FAt = 0;
  bool FFirst = true;
};
