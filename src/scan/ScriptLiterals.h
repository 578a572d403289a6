#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "scan/PostRequests.h"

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
// parenthesised "?:" give it. Comments, regular expressions and what a template holds from its
// first "${" are no literals. Each character of the script is read once; a form is at most
// MaxRequestUrlLength characters, a chain at most MaxJoinedForms forms, at most
// MaxScriptVariables names are kept, and groups deeper than MaxScriptNesting are text of the
// group they are in.
class TScriptLiterals {
 public:
  // Begins reading Script, which must outlive the reading; what was read before is forgotten.
  void Read(QStringView Script);
  // The next finished string of the script, in the order the chains end; false when the
  // script holds no more.
  bool Next(TScriptString& String);

 private:
  // One chain of string literals joined with "+": each of its forms (one per branch of a "?:"
  // it was joined with), and where its first literal stands.
  struct TChain {
    std::array<QString, MaxJoinedForms> Forms;
    qsizetype Count = 0;
    qsizetype At = -1;
  };
  // A parenthesised group of a script: the chain being read, whether a "+" follows it, and,
  // once a "?" was read, the first branch and whether nothing but literals, "+" and ":" came
  // since.
  struct TGroup {
    TChain Chain;
    bool Plus = false;
    bool Question = false;
    bool Clean = true;
    TChain Branch;
  };

  void ReadToken();
  void ReadPunctuator(QChar C, QChar Next);
  qsizetype ReadString(qsizetype At);
  qsizetype ReadName(qsizetype Start, qsizetype End);
  void Literal(QString Value, qsizetype At);
  void Operand(TChain Value);
  void Plus();
  void Question();
  void Colon();
  void Other();
  void OpenGroup();
  void CloseGroup();
  void Remember(const TChain& Value);
  void Flush(TChain& Chain);
  void FinishGroups();

  QStringView FScript;
  qsizetype FAt = 0;
  // Whether what came last was a value, after which a "/" divides; elsewhere it begins a
  // regular expression, whose quotes and slashes are none of the script's.
  bool FAfterValue = false;
  // The script's groups, innermost last, and how many "(" beyond MaxScriptNesting are open.
  std::vector<TGroup> FGroups;
  qsizetype FDeeper = 0;
  // The names given a chain of literals, and the name being given one, in the group of this
  // depth.
  std::vector<std::pair<QStringView, TChain>> FVariables;
  QStringView FAssigned;
  qsizetype FAssignedGroup = 0;
  // The strings of the chains finished by the last token read, and how many are handed on.
  std::vector<TScriptString> FFinished;
  size_t FHanded = 0;
};

// The URLs a script's string is or holds, as written (not yet resolved): one at its start
// (behind blanks), and every further one behind "http://", "https://" or a "//" that an
// attribute's quote, "=", "(" or a blank stands before, as in the markup a script writes. Each
// ends at a blank, a quote, "<" or ">". A "//" with nothing or a third "/" behind it is none.
class TScriptStringUrls {
 public:
  explicit TScriptStringUrls(QStringView Value);

  // The next URL of the string; false when it holds no more.
  bool Next(QStringView& Url);

 private:
  qsizetype UrlStart(qsizetype Slashes) const;

  QStringView FValue;
  qsizetype FAt = 0;
  bool FFirst = true;
};
