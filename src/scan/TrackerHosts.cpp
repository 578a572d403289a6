// TTrackerHosts: the whole-host rules of a filter list, looked up by a URL's host.
#include "scan/TrackerHosts.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <bit>
#include <limits>

#include "scan/BundledLists.h"

namespace {

// A DNS name is at most this long; a longer "host" of a rule is none.
constexpr qsizetype LongestName = 253;

constexpr QByteArrayView HostRuleStart = "||";
constexpr QByteArrayView WholeHostEnd = "^";
constexpr QByteArrayView ThirdPartyOption = "$third-party";
constexpr QByteArrayView TitleField = "! Title:";

bool IsHostCharacter(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
         C == '.' || C == '_';
}

// A name of labels joined by dots, none of them empty.
bool IsHostName(QByteArrayView Name) {
  if (Name.isEmpty() || Name.size() > LongestName) return false;
  if (Name.front() == '.' || Name.back() == '.' || Name.contains("..")) return false;
  return std::all_of(Name.begin(), Name.end(), IsHostCharacter);
}

char16_t FoldCase(char16_t C) { return C >= u'A' && C <= u'Z' ? C + (u'a' - u'A') : C; }

// FNV-1a over a name's characters taken from its end, so that a name's hash extends that of
// the shorter name it ends in: Find hashes every parent domain of a host in one pass.
constexpr uint64_t HashStart = 14695981039346656037ull;
uint64_t HashStep(uint64_t Hash, char16_t C) { return (Hash ^ FoldCase(C)) * 1099511628211ull; }

// Spreads the hash's bits over all of it, for the slot and the check alike.
uint64_t Spread(uint64_t Hash) {
  Hash ^= Hash >> 33;
  Hash *= 0xff51afd7ed558ccdull;
  Hash ^= Hash >> 33;
  Hash *= 0xc4ceb9fe1a85ec53ull;
  return Hash ^ (Hash >> 33);
}

char16_t Unit(QChar C) { return C.unicode(); }
char16_t Unit(QLatin1Char C) { return C.unicode(); }

template <typename TText>
uint64_t HashOf(TText Name) {
  uint64_t Hash = HashStart;
  for (qsizetype I = Name.size(); I-- > 0;) Hash = HashStep(Hash, Unit(Name[I]));
  return Hash;
}

template <typename TText>
bool SameName(TText Name, QLatin1StringView Listed) {
  if (Name.size() != Listed.size()) return false;
  for (qsizetype I = 0; I < Name.size(); ++I) {
    if (FoldCase(Unit(Name[I])) != FoldCase(Unit(Listed[I]))) return false;
  }
  return true;
}

// A line without the blanks around it, and without its CR.
QByteArrayView Trimmed(QByteArrayView Line) {
  while (!Line.isEmpty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
    Line.chop(1);
  while (!Line.isEmpty() && (Line.front() == ' ' || Line.front() == '\t')) Line = Line.sliced(1);
  return Line;
}

}  // namespace

TTrackerHosts::TTrackerHosts(QByteArray List) : FList(std::move(List)) {
  // The offsets are 32-bit; a list beyond that is read as far as they reach.
  const QByteArrayView Text(
      FList.constData(), std::min<qsizetype>(FList.size(), std::numeric_limits<uint32_t>::max()));
  std::vector<TEntry> Found;
  for (qsizetype At = 0; At < Text.size();) {
    qsizetype End = Text.indexOf('\n', At);
    if (End < 0) End = Text.size();
    const QByteArrayView Raw = Text.sliced(At, End - At);
    const QByteArrayView Line = Trimmed(Raw);
    const qsizetype LineAt = At + (Line.isEmpty() ? 0 : Line.data() - Raw.data());
    At = End + 1;

    if (FTitle.isEmpty() && Line.startsWith(TitleField))
      FTitle = QString::fromLatin1(Trimmed(Line.sliced(TitleField.size())));
    if (!Line.startsWith(HostRuleStart)) continue;
    const qsizetype HostEnd = Line.indexOf(WholeHostEnd);
    if (HostEnd < 0) continue;
    const QByteArrayView Options = Line.sliced(HostEnd + WholeHostEnd.size());
    if (!Options.isEmpty() && Options != ThirdPartyOption) continue;
    const QByteArrayView Host = Line.sliced(HostRuleStart.size(), HostEnd - HostRuleStart.size());
    if (!IsHostName(Host)) continue;
    Found.push_back({static_cast<uint32_t>(LineAt + HostRuleStart.size()),
                     static_cast<uint16_t>(Host.size()), static_cast<uint16_t>(Line.size())});
  }

  // At most half full, so that a probe meets few slots of other hosts.
  FSlots.resize(std::bit_ceil(std::max<size_t>(2 * Found.size(), 16)));
  FEntries.reserve(Found.size());
  for (const TEntry& Entry : Found) Add(Entry.HostAt, Entry.HostSize, Entry.RuleSize);
}

void TTrackerHosts::Add(qsizetype HostAt, qsizetype HostSize, qsizetype RuleSize) {
  const QLatin1StringView Host(FList.constData() + HostAt, HostSize);
  const uint64_t Hash = HashOf(Host);
  // A host listed twice (with and without the option) keeps its first rule.
  if (Probe(Host, Hash) != nullptr) return;
  const uint64_t Mixed = Spread(Hash);
  const size_t Mask = FSlots.size() - 1;
  size_t Slot = Mixed & Mask;
  while (FSlots[Slot].Entry != 0) Slot = (Slot + 1) & Mask;
  FEntries.push_back({static_cast<uint32_t>(HostAt), static_cast<uint16_t>(HostSize),
                      static_cast<uint16_t>(RuleSize)});
  FSlots[Slot] = {static_cast<uint32_t>(FEntries.size()), static_cast<uint32_t>(Mixed >> 32)};
  FLongestHost = std::max(FLongestHost, HostSize);
}

template <typename TText>
const TTrackerHosts::TEntry* TTrackerHosts::Probe(TText Name, uint64_t Hash) const {
  if (FSlots.empty()) return nullptr;
  const uint64_t Mixed = Spread(Hash);
  const uint32_t Check = static_cast<uint32_t>(Mixed >> 32);
  const size_t Mask = FSlots.size() - 1;
  for (size_t Slot = Mixed & Mask; FSlots[Slot].Entry != 0; Slot = (Slot + 1) & Mask) {
    const TEntry& Entry = FEntries[FSlots[Slot].Entry - 1];
    if (FSlots[Slot].Check == Check && SameName(Name, HostOf(Entry))) return &Entry;
  }
  return nullptr;
}

QLatin1StringView TTrackerHosts::HostOf(const TEntry& Entry) const {
  return {FList.constData() + Entry.HostAt, Entry.HostSize};
}

TTrackerHosts::TListed TTrackerHosts::Find(QStringView Host) const {
  TListed Listed;
  if (FEntries.empty()) return Listed;
  // Only the end of a long host can be a listed name: the rest costs nothing.
  const qsizetype Least = std::max<qsizetype>(0, Host.size() - FLongestHost);
  uint64_t Hash = HashStart;
  for (qsizetype I = Host.size(); I-- > Least;) {
    Hash = HashStep(Hash, Host[I].unicode());
    if (I > 0 && Host[I - 1] != u'.') continue;
    if (const TEntry* Entry = Probe(Host.sliced(I), Hash)) {
      Listed.Host = HostOf(*Entry);
      Listed.Rule = {FList.constData() + Entry->HostAt - HostRuleStart.size(), Entry->RuleSize};
    }
  }
  return Listed;
}

qsizetype TTrackerHosts::TableBytes() const {
  return static_cast<qsizetype>(FEntries.capacity() * sizeof(TEntry) +
                                FSlots.capacity() * sizeof(TSlot));
}

namespace {

// The whole hosts of the one list of Role (the build lets one list at most have it).
TTrackerHosts BundledHostsOf(TListRole Role) {
  std::vector<std::pair<QByteArray, QString>> Lists = BundledListsOf(Role);
  return Lists.empty() ? TTrackerHosts() : TTrackerHosts(std::move(Lists.front().first));
}

}  // namespace

const TTrackerHosts& BundledTrackerHosts() {
  static const TTrackerHosts Hosts = BundledHostsOf(TListRole::WholeHosts);
  return Hosts;
}

const TTrackerHosts& BundledLoggerHosts() {
  static const TTrackerHosts Hosts = BundledHostsOf(TListRole::Loggers);
  return Hosts;
}

QString OwnServiceName(QStringView Host) {
  static const QHash<QString, QString> Services = [] {
    QHash<QString, QString> Named;
    for (const TBundledList& List : BundledLists()) {
      if (!List.Own) continue;
      const QByteArray Text = BundledListText(List.File);
      QString Service;
      for (qsizetype At = 0; At < Text.size();) {
        qsizetype End = Text.indexOf('\n', At);
        if (End < 0) End = Text.size();
        const QByteArrayView Line = QByteArrayView(Text).sliced(At, End - At).trimmed();
        At = End + 1;
        if (Line.startsWith("! ")) {
          if (const qsizetype NameEnd = Line.indexOf(": http"); NameEnd > 2)
            Service = QString::fromUtf8(Line.sliced(2, NameEnd - 2));
          continue;
        }
        if (Service.isEmpty() || !Line.startsWith(HostRuleStart) || !Line.endsWith(WholeHostEnd))
          continue;
        const QByteArrayView Name =
            Line.sliced(HostRuleStart.size(), Line.size() - HostRuleStart.size() - 1);
        if (IsHostName(Name)) Named.insert(QString::fromLatin1(Name).toLower(), Service);
      }
    }
    return Named;
  }();
  // The host, then each domain it lies under.
  const QString Lower = Host.toString().toLower();
  for (qsizetype At = 0; At < Lower.size();) {
    if (const auto Found = Services.constFind(Lower.sliced(At)); Found != Services.constEnd())
      return *Found;
    const qsizetype Dot = Lower.indexOf(u'.', At);
    if (Dot < 0) break;
    At = Dot + 1;
  }
  return {};
}
