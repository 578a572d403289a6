// The network-rule matcher: the lists' rules read, filed by token, and matched per request.
#include "scan/FilterRules.h"

#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "scan/BundledLists.h"
#include "scan/FilterPattern.h"
#include "scan/RegistrableDomain.h"

namespace {

// A line without the blanks around it, and without its CR.
QByteArrayView Trimmed(QByteArrayView Line) {
  while (!Line.isEmpty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
    Line.chop(1);
  while (!Line.isEmpty() && (Line.front() == ' ' || Line.front() == '\t')) Line = Line.sliced(1);
  return Line;
}

// Calls Visit(hash, size, at) for each run of letters and digits of Pattern that a URL it matches
// must hold as a whole run of its own: one bounded on both sides by a literal character, a "^"
// or an anchor. A run beside a "*", or at an end without an anchor, may be part of a longer run
// of the URL, so the URL's runs would not find it.
template <typename TVisit>
void ForEachToken(QByteArrayView Pattern, uint8_t Flags, TVisit Visit) {
  const bool StartBound = (Flags & (TFilterRule::HostAnchor | TFilterRule::StartAnchor)) != 0;
  const bool EndBound = (Flags & TFilterRule::EndAnchor) != 0;
  qsizetype I = 0;
  while (I < Pattern.size()) {
    if (!IsTokenCharacter(uchar(Pattern[I]))) {
      ++I;
      continue;
    }
    qsizetype J = I;
    while (J < Pattern.size() && IsTokenCharacter(uchar(Pattern[J]))) ++J;
    const bool LeftBound = I > 0 ? Pattern[I - 1] != '*' : StartBound;
    const bool RightBound = J < Pattern.size() ? Pattern[J] != '*' : EndBound;
    if (LeftBound && RightBound) Visit(TokenHash(Pattern.sliced(I, J - I)), J - I, I);
    I = J;
  }
}

// About how many rules could be filed under each token: a count per slot of the token's hash,
// with no keys. Tokens whose hashes share a slot share its count, which only makes a rule's
// choice of token a little worse; a table this small stays in the cache while the lists are
// read, where one holding every token would be missed on nearly every look-up.
class TTokenCounts {
 public:
  // About four slots for each rule, a few thousand at least, a quarter of a megabyte at most.
  explicit TTokenCounts(size_t Rules)
      : FBits(std::clamp<int>(std::bit_width(4 * Rules), 12, 18)), FCounts(size_t(1) << FBits) {}

  void Add(uint32_t Hash) {
    uint8_t& Count = FCounts[Slot(Hash)];
    if (Count != std::numeric_limits<uint8_t>::max()) ++Count;
  }
  // Past 255 a token is common, and how common no longer matters.
  uint8_t Of(uint32_t Hash) const { return FCounts[Slot(Hash)]; }

 private:
  size_t Slot(uint32_t Hash) const { return (Hash * 0x9E3779B1u) >> (32 - FBits); }
  int FBits;
  std::vector<uint8_t> FCounts;
};

// A rule that blocks or excepts a whole host ("||host^", whatever its options) is filed under
// the host itself: a URL finds it by its own host and the domains that host lies under, one
// probe each, however common the host's labels are in other rules.
bool IsHostRule(QByteArrayView Pattern, uint8_t Flags) {
  if ((Flags & (TFilterRule::HostAnchor | TFilterRule::EndAnchor)) != TFilterRule::HostAnchor)
    return false;
  if (Pattern.size() < 2 || Pattern.back() != '^') return false;
  const QByteArrayView Host = Pattern.chopped(1);
  if (!IsTokenCharacter(uchar(Host.front())) || !IsTokenCharacter(uchar(Host.back()))) return false;
  return std::all_of(Host.begin(), Host.end(), [](char C) {
    return IsTokenCharacter(uchar(C)) || C == '.' || C == '-' || C == '_';
  });
}

// Kept apart from the tokens' hashes; a clash of the two costs only a rule tested in vain.
template <typename TText>
uint32_t HostKey(TText Host) {
  const uint32_t Key = TokenHash(Host) ^ 0x5bd1e995u;
  return Key == 0 ? 1 : Key;
}

}  // namespace

TFilterRules::TFilterRules() : FDomains(std::make_unique<TRegistrableDomain>()) {}
TFilterRules::~TFilterRules() = default;
TFilterRules::TFilterRules(TFilterRules&&) noexcept = default;
TFilterRules& TFilterRules::operator=(TFilterRules&&) noexcept = default;

void TFilterRules::AddList(QByteArray Text, QString Title) {
  ReadList(std::move(Text), std::move(Title));
  Reindex();
}

void TFilterRules::AddLists(std::vector<std::pair<QByteArray, QString>> Lists) {
  for (auto& [Text, Title] : Lists) ReadList(std::move(Text), std::move(Title));
  Reindex();
}

void TFilterRules::ReadList(QByteArray Text, QString Title) {
  // A rule knows its list by one byte.
  if (FLists.size() > std::numeric_limits<uint8_t>::max()) return;
  const uint8_t ListIndex = static_cast<uint8_t>(FLists.size());
  TList& List = FLists.emplace_back();
  List.Text = std::move(Text);
  List.Counts.Title = std::move(Title);
  // The offsets are 32-bit; a list beyond that is read as far as they reach.
  const QByteArrayView All(
      List.Text.constData(),
      std::min<qsizetype>(List.Text.size(), std::numeric_limits<uint32_t>::max()));
  for (qsizetype At = 0; At < All.size();) {
    qsizetype End = All.indexOf('\n', At);
    if (End < 0) End = All.size();
    const QByteArrayView Line = Trimmed(All.sliced(At, End - At));
    const qsizetype LineAt = Line.isEmpty() ? At : Line.data() - All.data();
    At = End + 1;
    TFilterRule Rule;
    const TRuleKind Kind = ReadFilterRule(Line, static_cast<uint32_t>(LineAt), Rule);
    ++List.Counts.Lines[static_cast<size_t>(Kind)];
    if (Kind == TRuleKind::Revocation) FRevoked.push_back(RevokedRule(Line));
    if (Kind != TRuleKind::Block && Kind != TRuleKind::Exception) continue;
    Rule.List = ListIndex;
    FRules.push_back(Rule);
  }
}

QByteArrayView TFilterRules::LineOf(const TFilterRule& Rule) const {
  return QByteArrayView(FLists[Rule.List].Text.constData() + Rule.LineAt, Rule.LineSize);
}

void TFilterRules::Reindex() {
  DropRevoked();
  ChooseTokens();
  SortByToken();
  FillBuckets();
  FRules.shrink_to_fit();
}

// The rules that a revocation of any list takes back go, each counted against its own list.
void TFilterRules::DropRevoked() {
  if (FRevoked.empty()) return;
  // By length first, so that most rules are told apart from every revoked one by it alone.
  const auto Before = [](QByteArrayView A, QByteArrayView B) {
    return A.size() != B.size() ? A.size() < B.size() : A < B;
  };
  std::sort(FRevoked.begin(), FRevoked.end(), Before);
  std::erase_if(FRules, [&](const TFilterRule& Rule) {
    if (!std::binary_search(FRevoked.begin(), FRevoked.end(), LineOf(Rule), Before)) return false;
    ++FLists[Rule.List].Counts.Revoked;
    return true;
  });
}

// Each rule's token: a whole host's own key, or the rarest token of its pattern by how many
// rules could be filed under each.
void TFilterRules::ChooseTokens() {
  TTokenCounts Frequency(FRules.size());
  for (TFilterRule& Rule : FRules) {
    const QByteArrayView Pattern = LineOf(Rule).sliced(Rule.PatternAt, Rule.PatternSize);
    if (IsHostRule(Pattern, Rule.Flags)) {
      Rule.Token = HostKey(Pattern.chopped(1));
      Rule.TokenAt = TFilterRule::NoTokenAt;
      continue;
    }
    Rule.Token = 0;
    ForEachToken(Pattern, Rule.Flags,
                 [&](uint32_t Hash, qsizetype, qsizetype) { Frequency.Add(Hash); });
  }
  for (TFilterRule& Rule : FRules) {
    if (Rule.Token != 0) continue;
    uint32_t Best = 0;
    uint32_t BestCount = std::numeric_limits<uint32_t>::max();
    qsizetype BestSize = 0;
    qsizetype BestAt = 0;
    const QByteArrayView Pattern = LineOf(Rule).sliced(Rule.PatternAt, Rule.PatternSize);
    ForEachToken(Pattern, Rule.Flags, [&](uint32_t Hash, qsizetype Size, qsizetype At) {
      const uint32_t Count = Frequency.Of(Hash);
      if (Count < BestCount || (Count == BestCount && Size > BestSize)) {
        Best = Hash;
        BestCount = Count;
        BestSize = Size;
        BestAt = At;
      }
    });
    Rule.Token = Best;
    Rule.TokenAt = Best != 0 && !Pattern.first(BestAt).contains('*') ? static_cast<uint16_t>(BestAt)
                                                                     : TFilterRule::NoTokenAt;
  }
}

// The buckets of the rules, sorted by token: one for each token, the rules without one before
// them all.
void TFilterRules::FillBuckets() {
  FUntokened = 0;
  while (FUntokened < FRules.size() && FRules[FUntokened].Token == 0) ++FUntokened;
  size_t Tokens = 0;
  for (size_t I = FUntokened; I < FRules.size(); ++I)
    if (I == FUntokened || FRules[I].Token != FRules[I - 1].Token) ++Tokens;
  FBuckets.assign(std::bit_ceil(std::max<size_t>(2 * Tokens, 16)), TBucket());
  const size_t Mask = FBuckets.size() - 1;
  for (size_t I = FUntokened; I < FRules.size();) {
    size_t End = I;
    while (End < FRules.size() && FRules[End].Token == FRules[I].Token) ++End;
    size_t Slot = SlotOf(FRules[I].Token);
    while (FBuckets[Slot].Token != 0) Slot = (Slot + 1) & Mask;
    FBuckets[Slot] = {FRules[I].Token, static_cast<uint32_t>(I), static_cast<uint32_t>(End - I)};
    I = End;
  }
}

// By token, and within a token in the order the rules stand in their lists: a stable radix
// sort of the token's two halves, over rules first put in list order (they are in it unless
// they were indexed before).
void TFilterRules::SortByToken() {
  const auto ListOrder = [](const TFilterRule& A, const TFilterRule& B) {
    return A.List != B.List ? A.List < B.List : A.LineAt < B.LineAt;
  };
  if (!std::is_sorted(FRules.begin(), FRules.end(), ListOrder))
    std::sort(FRules.begin(), FRules.end(), ListOrder);
  // A short list is sorted sooner than the radix's tables are cleared.
  if (FRules.size() < 4096) {
    std::stable_sort(FRules.begin(), FRules.end(),
                     [](const TFilterRule& A, const TFilterRule& B) { return A.Token < B.Token; });
    return;
  }
  std::vector<TFilterRule> Sorted(FRules.size());
  std::vector<uint32_t> Starts(size_t(1) << 16);
  for (const int Shift : {0, 16}) {
    std::fill(Starts.begin(), Starts.end(), 0);
    for (const TFilterRule& Rule : FRules) ++Starts[(Rule.Token >> Shift) & 0xffff];
    uint32_t Sum = 0;
    for (uint32_t& Start : Starts) Sum += std::exchange(Start, Sum);
    for (const TFilterRule& Rule : FRules) Sorted[Starts[(Rule.Token >> Shift) & 0xffff]++] = Rule;
    FRules.swap(Sorted);
  }
}

// A token's first slot is its hash's top bits: the rules, sorted by token, then fill the table
// from its start to its end, not at random places all over it.
size_t TFilterRules::SlotOf(uint32_t Token) const {
  return static_cast<size_t>((uint64_t(Token) * FBuckets.size()) >> 32);
}

const TFilterRules::TBucket* TFilterRules::BucketOf(uint32_t Token) const {
  if (FBuckets.empty()) return nullptr;
  const size_t Mask = FBuckets.size() - 1;
  for (size_t Slot = SlotOf(Token); FBuckets[Slot].Token != 0; Slot = (Slot + 1) & Mask)
    if (FBuckets[Slot].Token == Token) return &FBuckets[Slot];
  return nullptr;
}

namespace {

// What the page a request is made from is to the request: of another registrable domain or
// not, and the page's host less its public suffix (for "domain=name.*"). Asked only of the few
// rules that get past their other tests, and found once.
class TPageParty {
 public:
  TPageParty(const TRegistrableDomain& Domains, QStringView RequestHost, QStringView Page)
      : FDomains(Domains), FRequestHost(RequestHost), FPage(Page) {}

  bool IsThirdParty() {
    if (!FThirdPartyKnown) {
      FThirdParty = FDomains.Of(FRequestHost) != FDomains.Of(FPage);
      FThirdPartyKnown = true;
    }
    return FThirdParty;
  }
  QStringView Entity() {
    if (!FEntityKnown) {
      const QString Domain = FDomains.Of(FPage);
      const qsizetype Dot = Domain.indexOf(u'.');
      FEntity = Dot < 0 ? FPage : FPage.chopped(Domain.size() - Dot);
      FEntityKnown = true;
    }
    return FEntity;
  }

 private:
  const TRegistrableDomain& FDomains;
  QStringView FRequestHost;
  QStringView FPage;
  bool FThirdPartyKnown = false;
  bool FThirdParty = false;
  bool FEntityKnown = false;
  QStringView FEntity;
};

// What the rules that applied so far decide: the earliest block, the earliest important block,
// and whether an exception lets the request through. A rule is tested only while it could
// still change that.
class TDecision {
 public:
  bool StillOpenTo(const TFilterRule& Rule) const {
    if (Rule.Has(TFilterRule::Exception)) return !FExcepted && FImportant == nullptr;
    if (Rule.Has(TFilterRule::Important)) return Earlier(FImportant, Rule);
    return !FExcepted && Earlier(FBlock, Rule);
  }
  void Take(const TFilterRule& Rule) {
    if (Rule.Has(TFilterRule::Exception))
      FExcepted = true;
    else if (Rule.Has(TFilterRule::Important))
      FImportant = &Rule;
    else
      FBlock = &Rule;
  }
  // The rule that blocks the request, or nullptr: important over an exception over a block.
  const TFilterRule* Blocking() const {
    return FImportant != nullptr ? FImportant : (FExcepted ? nullptr : FBlock);
  }

 private:
  // The rule that stands first in the lists decides, so that the reason names it.
  static bool Earlier(const TFilterRule* A, const TFilterRule& B) {
    return A == nullptr || B.List < A->List || (B.List == A->List && B.LineAt < A->LineAt);
  }

  const TFilterRule* FBlock = nullptr;
  const TFilterRule* FImportant = nullptr;
  bool FExcepted = false;
};

// Text in lower case, as the lists write domains: Text itself, or a copy in Storage when it has
// a capital.
QStringView LowerCase(QStringView Text, QString& Storage) {
  if (std::none_of(Text.begin(), Text.end(), [](QChar C) { return C.isUpper(); })) return Text;
  Storage = Text.toString().toLower();
  return Storage;
}

using TUrlTokens = QVarLengthArray<std::pair<uint32_t, qsizetype>, 64>;

// The hash of each run of letters and digits of Text with where it stands, sorted by hash so
// that each token's bucket is visited once for all the places it stands.
TUrlTokens UrlTokens(QStringView Text) {
  TUrlTokens Tokens;
  for (qsizetype I = 0; I < Text.size();) {
    if (!IsTokenCharacter(Text[I].unicode())) {
      ++I;
      continue;
    }
    qsizetype J = I;
    while (J < Text.size() && IsTokenCharacter(Text[J].unicode())) ++J;
    Tokens.push_back({TokenHash(Text.sliced(I, J - I)), I});
    I = J;
  }
  std::sort(Tokens.begin(), Tokens.end());
  return Tokens;
}

}  // namespace

TFilterRules::TMatch TFilterRules::Match(QStringView Url, TRequestType Type,
                                         QStringView PageHost) const {
  if (FRules.empty()) return {};
  const TFilterUrl Request(Url);
  QString Lowered;
  const QStringView Page = LowerCase(PageHost, Lowered);
  TPageParty Party(*FDomains, Request.Host(), Page);
  TDecision Decision;

  // Starts is where the rule's token stands in the URL, for a rule that knows where its match
  // starts from there; empty for any other.
  const auto Test = [&](const TFilterRule& Rule, std::span<const qsizetype> Starts = {}) {
    if (!Rule.AppliesTo(Type) || !Decision.StillOpenTo(Rule)) return;
    // The pattern first: it fails most rules, and costs less than the page's domains.
    const QByteArrayView Line = LineOf(Rule);
    const QByteArrayView Pattern = Line.sliced(Rule.PatternAt, Rule.PatternSize);
    if (Starts.empty() || Rule.TokenAt == TFilterRule::NoTokenAt) {
      if (!PatternMatches(Pattern, Rule.Flags, Request)) return;
    } else if (std::none_of(Starts.begin(), Starts.end(), [&](qsizetype At) {
                 return PatternMatchesAt(Pattern, Rule.Flags, Request, At - Rule.TokenAt);
               })) {
      return;
    }
    if (!Rule.Has(TFilterRule::FirstParty) || !Rule.Has(TFilterRule::ThirdParty)) {
      if (!Rule.Has(Party.IsThirdParty() ? TFilterRule::ThirdParty : TFilterRule::FirstParty))
        return;
    }
    if (Rule.DomainsSize != 0 &&
        !DomainsAllow(Line.sliced(Rule.DomainsAt, Rule.DomainsSize), Page, Party.Entity()))
      return;
    Decision.Take(Rule);
  };

  for (uint32_t I = 0; I < FUntokened; ++I) Test(FRules[I]);
  const TUrlTokens Tokens = UrlTokens(Request.Folded());
  QVarLengthArray<qsizetype, 64> Starts;
  for (qsizetype I = 0; I < Tokens.size();) {
    const uint32_t Token = Tokens[I].first;
    Starts.clear();
    for (; I < Tokens.size() && Tokens[I].first == Token; ++I) Starts.push_back(Tokens[I].second);
    if (const TBucket* Bucket = BucketOf(Token))
      for (uint32_t R = Bucket->Begin; R < Bucket->Begin + Bucket->Count; ++R)
        Test(FRules[R], std::span<const qsizetype>(Starts.constData(), Starts.size()));
  }
  // The host and each domain it lies under, for the rules of whole hosts.
  const QStringView Host = Request.Host();
  for (qsizetype I = 0; I < Host.size(); ++I) {
    if (I > 0 && Host[I - 1] != u'.') continue;
    if (const TBucket* Bucket = BucketOf(HostKey(Host.sliced(I))))
      for (uint32_t R = Bucket->Begin; R < Bucket->Begin + Bucket->Count; ++R) Test(FRules[R]);
  }

  const TFilterRule* Decided = Decision.Blocking();
  if (Decided == nullptr) return {};
  const QByteArrayView Line = LineOf(*Decided);
  return {FLists[Decided->List].Counts.Title, QLatin1StringView(Line.data(), Line.size())};
}

std::vector<TFilterRules::TCounts> TFilterRules::Counts() const {
  std::vector<TCounts> All;
  for (const TList& List : FLists) All.push_back(List.Counts);
  return All;
}

qsizetype TFilterRules::TableBytes() const {
  return static_cast<qsizetype>(FRules.capacity() * sizeof(TFilterRule) +
                                FBuckets.capacity() * sizeof(TBucket));
}

const TFilterRules& BundledFilterRules() {
  static const TFilterRules Rules = [] {
    TFilterRules Read;
    Read.AddLists(BundledListsOf(TListRole::NetworkRules));
    return Read;
  }();
  return Rules;
}
