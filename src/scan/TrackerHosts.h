#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The tracking hosts of a filter list in Adblock syntax. Of the list's rules it takes exactly
// those that block a whole host wherever it is loaded: "||host^" and "||host^$third-party". A
// rule with a path, a wildcard, another option or an exception speaks of particular addresses
// or particular sites, which a post cannot be judged by; such rules, comments and the rest of
// the list are passed over.
class TTrackerHosts {
 public:
  // A host of the list as the list writes it, and the rule that lists it; both empty for none.
  struct TListed {
    QLatin1StringView Host;
    QLatin1StringView Rule;
  };

  TTrackerHosts() = default;
  // Reads List, the text of the list (ASCII, lines ending in LF or CR LF). The hosts and rules
  // that Find returns point into it, so it is kept: shared, not copied.
  explicit TTrackerHosts(QByteArray List);

  // The listed host that Host is, or lies under (a name ending in "." and the listed host),
  // regardless of letter case; of several, the longest. Costs one hash probe for each dot of
  // Host's last LongestHost() characters, and nothing more for a longer Host.
  TListed Find(QStringView Host) const;

  qsizetype Size() const { return static_cast<qsizetype>(FEntries.size()); }
  qsizetype LongestHost() const { return FLongestHost; }
  // The list's name, from its "! Title:" line; empty if it gives none.
  const QString& Title() const { return FTitle; }
  // What the hosts take beside the list itself, in bytes.
  qsizetype TableBytes() const;

 private:
  // A host of the list: where it stands in FList, its length and that of its whole rule, which
  // begins two characters before it with "||".
  struct TEntry {
    uint32_t HostAt;
    uint16_t HostSize;
    uint16_t RuleSize;
  };
  // Entry is 1 + the index in FEntries, 0 for an empty slot; Check is more of the hash, so that
  // most slots of other hosts are passed without comparing text.
  struct TSlot {
    uint32_t Entry = 0;
    uint32_t Check = 0;
  };

  void Add(qsizetype HostAt, qsizetype HostSize, qsizetype RuleSize);
  // The entry of exactly Name (of this Hash), or nullptr.
  template <typename TText>
  const TEntry* Probe(TText Name, uint64_t Hash) const;
  QLatin1StringView HostOf(const TEntry& Entry) const;

  QByteArray FList;
  std::vector<TEntry> FEntries;
  std::vector<TSlot> FSlots;  // open addressing, linear probing; a power of two, at most half full
  qsizetype FLongestHost = 0;
  QString FTitle;
};

// The list that ships with the program for the whole-host lookup (EasyPrivacy: the one of that
// role in BundledLists.h's manifest), read the first time it is asked for and kept, unchanged,
// until the program ends.
const TTrackerHosts& BundledTrackerHosts();

// The IP and link loggers that ship with the program (the list of the loggers role in the
// manifest, our own), read as BundledTrackerHosts is: a request to one of them or a link to one
// is a tracker.
const TTrackerHosts& BundledLoggerHosts();

// The service our own lists (BundledLists.h's rows "from": "own") name for the whole host that
// Host is or lies under, regardless of letter case: each of their rules follows a comment
// "! Service: https://…" naming it ("IPLogger" for 2no.co). Empty for a host none of those
// rules covers, and for one behind a rule of a path.
QString OwnServiceName(QStringView Host);
