// Reading one line of a filter list into a network rule, or saying why it is passed over.
#include "scan/FilterRule.h"

#include <QList>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr uint16_t AllTypes = (1u << RequestTypeNames.size()) - 1;

constexpr uint16_t TypeBit(TRequestType Type) {
  return static_cast<uint16_t>(1u << static_cast<unsigned>(Type));
}

// The options that name a type of request, with the names the lists use for the same type.
// Font, web-socket and document requests are types a post never makes the browser send here:
// a rule limited to them never applies, and one that leaves them out ("~document") is read
// for the types it keeps.
struct TTypeOption {
  QByteArrayView Name;
  uint16_t Bits;
};
constexpr std::array<TTypeOption, 17> TypeOptions = {{
    {"script", TypeBit(TRequestType::Script)},
    {"image", TypeBit(TRequestType::Image)},
    {"stylesheet", TypeBit(TRequestType::Stylesheet)},
    {"css", TypeBit(TRequestType::Stylesheet)},
    {"object", TypeBit(TRequestType::Object)},
    {"subdocument", TypeBit(TRequestType::Subdocument)},
    {"frame", TypeBit(TRequestType::Subdocument)},
    {"media", TypeBit(TRequestType::Media)},
    {"xmlhttprequest", TypeBit(TRequestType::XmlHttpRequest)},
    {"xhr", TypeBit(TRequestType::XmlHttpRequest)},
    {"ping", TypeBit(TRequestType::Ping)},
    {"beacon", TypeBit(TRequestType::Ping)},
    {"other", TypeBit(TRequestType::Other)},
    {"font", 0},
    {"websocket", 0},
    {"document", 0},
    {"doc", 0},
}};

const TTypeOption* TypeOptionNamed(QByteArrayView Name) {
  for (const TTypeOption& Option : TypeOptions)
    if (Option.Name == Name) return &Option;
  return nullptr;
}

// Element hiding, scriptlets and HTML filters: "##", "#@#", "#?#", "#@?#", "#$#", "#@$#",
// "#%#", "#@%#" (with what follows, such as "##+js"), and "$$", "$@$".
bool IsCosmetic(QByteArrayView Line) {
  for (qsizetype I = 0; I + 1 < Line.size(); ++I) {
    const char C = Line[I];
    if (C != '#' && C != '$') continue;
    qsizetype Next = I + 1;
    if (Line[Next] == '@') ++Next;
    if (Next >= Line.size()) return false;
    const char After = Line[Next];
    if (C == '$') {
      if (After == '$') return true;
      continue;
    }
    if (After == '#') return true;
    if ((After == '?' || After == '$' || After == '%') && Next + 1 < Line.size() &&
        Line[Next + 1] == '#')
      return true;
  }
  return false;
}

// A domain= value: names joined by "|", each perhaps negated by "~", none empty.
bool IsDomainList(QByteArrayView Value) {
  if (Value.isEmpty()) return false;
  qsizetype Start = 0;
  while (Start <= Value.size()) {
    qsizetype End = Value.indexOf('|', Start);
    if (End < 0) End = Value.size();
    QByteArrayView Name = Value.sliced(Start, End - Start);
    if (Name.startsWith('~')) Name = Name.sliced(1);
    if (Name.isEmpty()) return false;
    Start = End + 1;
  }
  return true;
}

// The request types a rule's options speak of: those named, and all but those negated.
struct TTypeChoice {
  uint16_t Named = 0;
  uint16_t NotNegated = AllTypes;
  bool AnyNamed = false;
  // Without a type named, every type not negated.
  uint16_t Types() const { return AnyNamed ? (Named & NotNegated) : NotNegated; }
};

// Reads one option of Line into Rule and Types. Nothing while the rule stays one the matcher
// takes; otherwise what the option makes of the line.
std::optional<TRuleKind> ReadOption(QByteArrayView Option, QByteArrayView Line, TFilterRule& Rule,
                                    TTypeChoice& Types) {
  const bool Negated = Option.startsWith('~');
  const QByteArrayView Name = Negated ? Option.sliced(1) : Option;
  if (const TTypeOption* Type = TypeOptionNamed(Name)) {
    // A page's own navigation is not a request of a post: such a rule speaks of pages.
    if (!Negated && Type->Bits == 0 && (Name == "document" || Name == "doc"))
      return TRuleKind::UnsupportedOption;
    if (Negated) {
      Types.NotNegated &= ~Type->Bits;
    } else {
      Types.Named |= Type->Bits;
      Types.AnyNamed = true;
    }
  } else if (Name == "third-party" || Name == "3p") {
    Rule.Flags &= Negated ? ~TFilterRule::ThirdParty : ~TFilterRule::FirstParty;
  } else if (Name == "first-party" || Name == "1p") {
    Rule.Flags &= Negated ? ~TFilterRule::FirstParty : ~TFilterRule::ThirdParty;
  } else if (!Negated && Name == "important") {
    Rule.Flags |= TFilterRule::Important;
  } else if (!Negated && Name == "badfilter") {
    return TRuleKind::Revocation;
  } else if (!Negated && Name == "match-case") {
    Rule.Flags |= TFilterRule::MatchCase;
  } else if (!Negated && Name.startsWith("domain=")) {
    const QByteArrayView Value = Name.sliced(7);
    if (!IsDomainList(Value) || Rule.DomainsSize != 0) return TRuleKind::Malformed;
    Rule.DomainsAt = static_cast<uint16_t>(Value.data() - Line.data());
    Rule.DomainsSize = static_cast<uint16_t>(Value.size());
  } else {
    return TRuleKind::UnsupportedOption;
  }
  return std::nullopt;
}

// Reads the options of Line, from Start to its end (the text after its "$"), into Rule, its
// types among them. Nothing while the rule stays one the matcher takes; otherwise what the
// options make of the line.
std::optional<TRuleKind> ReadOptions(QByteArrayView Line, qsizetype Start, TFilterRule& Rule) {
  TTypeChoice Types;
  while (Start < Line.size()) {
    qsizetype End = Line.indexOf(',', Start);
    if (End < 0) End = Line.size();
    if (const auto Kind = ReadOption(Line.sliced(Start, End - Start), Line, Rule, Types))
      return Kind;
    Start = End + 1;
  }
  Rule.Types = Types.Types();
  // Only types a post never requests: the rule can never apply here.
  if (Rule.Types == 0) return TRuleKind::UnsupportedOption;
  if (!Rule.Has(TFilterRule::FirstParty) && !Rule.Has(TFilterRule::ThirdParty))
    return TRuleKind::Malformed;
  return std::nullopt;
}

// Reads the pattern of Line, from PatternAt to PatternEnd, into Rule: its anchors, and where
// the rest stands.
TRuleKind ReadPattern(QByteArrayView Line, qsizetype PatternAt, qsizetype PatternEnd,
                      TFilterRule& Rule) {
  QByteArrayView Pattern = Line.sliced(PatternAt, PatternEnd - PatternAt);
  if (Pattern.size() >= 2 && Pattern.front() == '/' && Pattern.back() == '/')
    return TRuleKind::RegularExpression;
  if (Pattern.endsWith('|')) {
    Rule.Flags |= TFilterRule::EndAnchor;
    Pattern.chop(1);
  }
  if (Pattern.startsWith("||")) {
    Rule.Flags |= TFilterRule::HostAnchor;
    Pattern = Pattern.sliced(2);
  } else if (Pattern.startsWith('|')) {
    Rule.Flags |= TFilterRule::StartAnchor;
    Pattern = Pattern.sliced(1);
  }
  Rule.PatternAt = static_cast<uint16_t>(Pattern.data() - Line.data());
  Rule.PatternSize = static_cast<uint16_t>(Pattern.size());
  return Rule.Has(TFilterRule::Exception) ? TRuleKind::Exception : TRuleKind::Block;
}

}  // namespace

TRuleKind ReadFilterRule(QByteArrayView Line, uint32_t LineAt, TFilterRule& Rule) {
  if (Line.isEmpty() || Line.front() == '!' || Line.front() == '[') return TRuleKind::Comment;
  if (IsCosmetic(Line)) return TRuleKind::Cosmetic;
  if (Line.size() > std::numeric_limits<uint16_t>::max()) return TRuleKind::Malformed;

  Rule = {};
  Rule.LineAt = LineAt;
  Rule.LineSize = static_cast<uint16_t>(Line.size());
  Rule.Flags = TFilterRule::FirstParty | TFilterRule::ThirdParty;
  Rule.Types = AllTypes;
  qsizetype PatternAt = 0;
  if (Line.startsWith("@@")) {
    Rule.Flags |= TFilterRule::Exception;
    PatternAt = 2;
  }
  // The options follow the last "$", unless that "$" ends a regular expression's pattern.
  qsizetype PatternEnd = Line.size();
  const qsizetype Dollar = Line.lastIndexOf('$');
  if (Dollar >= PatternAt && (Dollar + 1 == Line.size() || Line[Dollar + 1] != '/')) {
    PatternEnd = Dollar;
    if (const auto Kind = ReadOptions(Line, Dollar + 1, Rule)) return *Kind;
  }
  return ReadPattern(Line, PatternAt, PatternEnd, Rule);
}

QByteArray RevokedRule(QByteArrayView Line) {
  const qsizetype Dollar = Line.lastIndexOf('$');
  if (Dollar < 0) return Line.toByteArray();
  QByteArray Rule = Line.first(Dollar).toByteArray();
  QByteArray Options;
  for (const QByteArray& Option : Line.sliced(Dollar + 1).toByteArray().split(',')) {
    if (Option == "badfilter") continue;
    Options += (Options.isEmpty() ? "" : ",") + Option;
  }
  if (!Options.isEmpty()) Rule += '$' + Options;
  return Rule;
}
