// TScriptLiterals, TScriptStringUrls: the strings a script's literals make, and their URLs.
#include "scan/ScriptLiterals.h"

#include <QLatin1StringView>
#include <array>
#include <utility>
#include <vector>

#include "scan/PostCharacters.h"
#include "scan/PostRequests.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

bool IsScriptNameCharacter(QChar C) {
  return IsAsciiAlnum(C) || C == u'_' || C == u'$' || C == u'.' || C.unicode() >= 0x80;
}

qsizetype LineEnd(QStringView Script, qsizetype From) {
  qsizetype I = From;
  while (I < Script.size() && Script[I] != u'\n' && Script[I] != u'\r' &&
         Script[I] != QChar(0x2028) && Script[I] != QChar(0x2029))
    ++I;
  return I;
}

// Where the comment whose "/" is at Script[At] ends: a "//" comment at its line's end, a "/*"
// one behind its "*/".
qsizetype CommentEnd(QStringView Script, qsizetype At) {
  if (Script[At + 1] == u'/') return LineEnd(Script, At);
  const qsizetype End = Script.indexOf(u"*/", At + 2);
  return End < 0 ? Script.size() : End + 2;
}

// Where the regular expression whose "/" is at Script[At] ends, behind its flags; a "/" in a
// class ("[/]") or escaped ends nothing. One without its closing "/" on its line is read as the
// division it then is.
qsizetype RegularExpressionEnd(QStringView Script, qsizetype At) {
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

// The escape whose backslash is at Script[At], appended to Out; the offset of its last
// character.
qsizetype ScriptEscape(QStringView Script, qsizetype At, QString& Out) {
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

void Join(QString& Form, QStringView Value) {
  if (Form.size() < MaxRequestUrlLength)
    Form += Value.first(qMin(Value.size(), MaxRequestUrlLength - Form.size()));
}

// Whether Value is an address without its scheme: a host of two or more labels, the last of
// letters only, then "/" and a path ("edge.fullstory.com/s/fs.js"). A file name ("a.js"), a
// path ("img/a.png") or a host alone is none.
bool IsHostAndPath(QStringView Value) {
  const qsizetype Slash = Value.indexOf(u'/');
  if (Slash <= 0 || Value.size() > MaxRequestUrlLength) return false;
  qsizetype Dots = 0;
  qsizetype LabelAt = 0;
  for (qsizetype I = 0; I < Slash; ++I) {
    const QChar C = Value[I];
    if (C == u'.') {
      if (I == LabelAt) return false;
      ++Dots;
      LabelAt = I + 1;
    } else if (!IsAsciiAlnum(C) && C != u'-') {
      return false;
    }
  }
  if (Dots == 0 || Slash - LabelAt < 2) return false;
  for (qsizetype I = LabelAt; I < Slash; ++I)
    if (!IsAsciiLetter(Value[I])) return false;
  for (qsizetype I = Slash; I < Value.size(); ++I)
    if (IsSpace(Value[I])) return false;
  return true;
}

// A literal that is a scheme and nothing more, to be joined to the rest of an address.
bool IsSchemeOnly(QStringView Value) {
  return Value == u"https://" || Value == u"http://" || Value == u"//";
}

bool EndsScriptUrl(QChar C) {
  return C.unicode() <= 0x20 || C == u'"' || C == u'\'' || C == u'`' || C == u'<' || C == u'>';
}

// The reader of one script at a time. Its steps are many and small and each is met for every
// token; in this unnamed namespace the compiler sees all their callers and makes them one loop
// over the script's characters again, which a class of the header would not let it do.
class TScriptReader {
 public:
  void Read(QStringView Script) {
    FScript = Script;
    FAt = 0;
    FAfterValue = false;
    FGroups.clear();
    FGroups.emplace_back();
    FDeeper = 0;
    FVariables.clear();
    FAssigned = {};
    FFinished.clear();
    FHanded = 0;
    FHostPaths.clear();
    FSchemeJoined = false;
  }

  bool Next(TScriptString& String) {
    while (FHanded == FFinished.size()) {
      FFinished.clear();
      FHanded = 0;
      if (FAt < FScript.size()) {
        ReadTokens();
      } else if (!FGroups.empty()) {
        FinishGroups();
      } else {
        return false;
      }
    }
    String = std::move(FFinished[FHanded++]);
    return true;
  }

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

  // Reads on from FAt until a token finishes a chain or the script ends.
  void ReadTokens() {
    const QStringView Script = FScript;
    qsizetype I = FAt;
    while (I < Script.size() && FFinished.empty()) I = IsSpace(Script[I]) ? I + 1 : ReadToken(I);
    FAt = I;
  }

  // Reads the token that begins at Script[At], no blank: a comment, a literal, a regular
  // expression, a name or a punctuator; where the script goes on.
  qsizetype ReadToken(qsizetype At) {
    const QStringView Script = FScript;
    const QChar C = Script[At];
    const QChar Next = At + 1 < Script.size() ? Script[At + 1] : QChar();
    if (C == u'/' && (Next == u'/' || Next == u'*')) return CommentEnd(Script, At);
    const bool Value = FAfterValue;
    FAfterValue = false;
    if (C == u'"' || C == u'\'' || C == u'`') {
      FAfterValue = true;
      return ReadString(At);
    }
    if (C == u'/' && !Value) {
      Other();
      FAfterValue = true;
      return RegularExpressionEnd(Script, At);
    }
    // An old way to hide a script, read as a line comment.
    if (C == u'<' && StartsAt(Script, At, "<!--"_L1)) return LineEnd(Script, At);
    if (IsScriptNameCharacter(C)) {
      qsizetype End = At;
      while (End < Script.size() && IsScriptNameCharacter(Script[End])) ++End;
      const qsizetype After = ReadName(At, End);
      FAfterValue = Script[After - 1] != u'=';  // not when the name was given a value
      return After;
    }
    ReadPunctuator(C, Next);
    return At + 1;
  }

  // Reads the punctuator C, Next the character behind it: what joins a chain, branches it or
  // groups it; any other ends the chain.
  void ReadPunctuator(QChar C, QChar Next) {
    if (C == u'+' && Next != u'+' && Next != u'=') {
      Plus();
    } else if (C == u'?' && Next != u'?' && Next != u'.') {
      Question();
    } else if (C == u':') {
      Colon();
    } else if (C == u'(') {
      OpenGroup();
    } else if (C == u')') {
      CloseGroup();
      FAfterValue = true;
    } else {
      Other();
      FAfterValue = C == u']' || C == u'}';
    }
  }

  // Reads the literal whose quote is at FScript[At]; where the script goes on. A literal cut by
  // a line break is none; of a template, the text before its first "${" counts, joined to
  // nothing.
  qsizetype ReadString(qsizetype At) {
    const QStringView Script = FScript;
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

  // Reads the name (or number) at FScript[Start, End); where the script goes on. A name given a
  // chain of literals ("var u = '//host/';") stands for it where it is joined with "+", as in
  // u + 'matomo.php'.
  qsizetype ReadName(qsizetype Start, qsizetype End) {
    const QStringView Script = FScript;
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
    // A scheme joined to a name the reader cannot follow (a parameter, a property) is the
    // beginning of an address whose rest the script holds elsewhere.
    if (Group.Plus && Group.Chain.Count == 1 && IsSchemeOnly(Group.Chain.Forms[0]))
      FSchemeJoined = true;
    Other();
    return End;
  }

  void Literal(QString Value, qsizetype At) {
    if (static_cast<qsizetype>(FHostPaths.size()) < MaxScriptVariables && IsHostAndPath(Value))
      FHostPaths.push_back({Value, At});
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

  // Hands on every form of a finished chain, and forgets it.
  void Flush(TChain& Chain) {
    for (qsizetype K = 0; K < Chain.Count; ++K)
      FFinished.push_back({std::move(Chain.Forms[K]), Chain.At});
    Chain.Count = 0;
  }

  // At the script's end every chain still open is finished, the innermost group's first. Then,
  // in a script that joins a scheme to a name, each address written without its scheme is read
  // as the address that join makes of it: "https://" + the literal.
  void FinishGroups() {
    while (!FGroups.empty()) {
      Flush(FGroups.back().Branch);
      Flush(FGroups.back().Chain);
      FGroups.pop_back();
    }
    if (!FSchemeJoined) return;
    for (TScriptString& HostPath : FHostPaths)
      FFinished.push_back({QStringLiteral("https://") + HostPath.Value, HostPath.At});
    FHostPaths.clear();
  }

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
  // The literals that are addresses without a scheme, at most MaxScriptVariables of them, and
  // whether the script joins a scheme to a name it cannot follow.
  std::vector<TScriptString> FHostPaths;
  bool FSchemeJoined = false;
};

}  // namespace

// What the header names, the reader above.
class TScriptLiterals::TReader : public TScriptReader {};

TScriptLiterals::TScriptLiterals() : FReader(std::make_unique<TReader>()) {}

TScriptLiterals::~TScriptLiterals() = default;

void TScriptLiterals::Read(QStringView Script) { FReader->Read(Script); }

bool TScriptLiterals::Next(TScriptString& String) { return FReader->Next(String); }

namespace {

// Value with each "%" and two hexadecimal digits of an ASCII character made that character, as
// unescape() makes it; any other "%" stays.
QString UnescapedAscii(QStringView Value) {
  QString Out;
  Out.reserve(Value.size());
  for (qsizetype I = 0; I < Value.size(); ++I) {
    if (Value[I] == u'%' && I + 2 < Value.size()) {
      const int High = HexDigit(Value[I + 1]);
      const int Low = HexDigit(Value[I + 2]);
      if (High >= 0 && High < 8 && Low >= 0) {
        Out += QChar(High * 16 + Low);
        I += 2;
        continue;
      }
    }
    Out += Value[I];
  }
  return Out;
}

// Whether Value holds a "%3A//" (in either case of its "A"): a "//" is found fast, and most
// strings have none.
bool HoldsEscapedScheme(QStringView Value) {
  for (qsizetype Slashes = Value.indexOf(u"//", 3); Slashes >= 0;
       Slashes = Value.indexOf(u"//", Slashes + 2)) {
    if (Value[Slashes - 3] == u'%' && Value[Slashes - 2] == u'3' &&
        (Value[Slashes - 1] == u'A' || Value[Slashes - 1] == u'a'))
      return true;
  }
  return false;
}

}  // namespace

TScriptStringUrls::TScriptStringUrls(QStringView Value) : FValue(Value) {
  if (HoldsEscapedScheme(Value)) {
    FUnescaped = UnescapedAscii(Value);
    FValue = FUnescaped;
  }
  while (FAt < FValue.size() && IsSpace(FValue[FAt])) ++FAt;
}

bool TScriptStringUrls::Next(QStringView& Url) {
  for (qsizetype Slashes = FValue.indexOf(u"//", FAt); Slashes >= 0;
       Slashes = FValue.indexOf(u"//", FAt)) {
    const qsizetype Start = UrlStart(Slashes);
    FFirst = false;
    qsizetype End = Slashes + 2;
    while (End < FValue.size() && !EndsScriptUrl(FValue[End])) ++End;
    FAt = End;
    if (Start < 0 || End == Slashes + 2 || FValue[Slashes + 2] == u'/') continue;
    Url = FValue.sliced(Start, End - Start);
    return true;
  }
  return false;
}

// Where the URL whose "//" stands at Slashes begins; -1 when that "//" begins none.
qsizetype TScriptStringUrls::UrlStart(qsizetype Slashes) const {
  const QStringView Value = FValue;
  qsizetype Start = -1;
  if (Slashes >= 5 && StartsAt(Value, Slashes - 5, "http:"_L1)) Start = Slashes - 5;
  if (Slashes >= 6 && StartsAt(Value, Slashes - 6, "https:"_L1)) Start = Slashes - 6;
  if (Start < 0 && FFirst && Slashes == FAt) Start = Slashes;
  if (Start < 0 && Slashes > 0) {
    const QChar Before = Value[Slashes - 1];
    if (Before == u'"' || Before == u'\'' || Before == u'=' || Before == u'(' || IsSpace(Before))
      Start = Slashes;
  }
  // "xhttp://" is no scheme of its own.
  if (Start > 0 && Start != Slashes && IsAsciiLetter(Value[Start - 1])) Start = -1;
  return Start;
}
