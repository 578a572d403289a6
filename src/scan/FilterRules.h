#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "scan/FilterRule.h"
#include "scan/RequestType.h"

class TRegistrableDomain;

// The network rules of filter lists in Adblock syntax (EasyPrivacy, EasyList), matched as
// ad-blocking engines match them: "||" host anchors, "|" start and end anchors, "^" separators,
// "*" wildcards and plain substrings; the options script, image, subdocument, object, media,
// stylesheet, xmlhttprequest, ping, other and their "~" negations, third-party / 3p /
// ~third-party / 1p, domain= with "|" and "~", match-case; "@@" exceptions with the same
// options, an exception winning over a block and "important" over an exception; "badfilter"
// taking back the rule it repeats. The lists' other names of the same types (xhr, frame, css,
// beacon) are read as those types; font, websocket and document name requests a post never
// makes, so "~document" leaves a rule for every other type and a rule only for them never
// applies. Rules with any other option, regular-expression rules and cosmetic rules are passed
// over (and counted).
//
// Each rule is filed under the rarest token of its pattern that a matching URL must hold
// whole, so a URL is tested against the few rules filed under its own tokens and the few that
// have no such token.
class TFilterRules {
 public:
  // A blocking rule that applies: the list it stands in and the rule exactly as the list writes
  // it. Both empty when no rule blocks the request.
  struct TMatch {
    QString ListTitle;
    QLatin1StringView Rule;
    bool Blocks() const { return !Rule.isEmpty(); }
  };

  // How many lines of one list are of each kind.
  struct TCounts {
    QString Title;
    std::array<qsizetype, 8> Lines{};
    // Rules of this list that a revocation (of any list) takes back.
    qsizetype Revoked = 0;
    qsizetype Of(TRuleKind Kind) const { return Lines[static_cast<size_t>(Kind)]; }
    // The rules that are matched: blocks and exceptions not taken back.
    qsizetype Taken() const { return Of(TRuleKind::Block) + Of(TRuleKind::Exception) - Revoked; }
  };

  TFilterRules();
  ~TFilterRules();
  TFilterRules(TFilterRules&&) noexcept;
  TFilterRules& operator=(TFilterRules&&) noexcept;

  // Adds a list's text (ASCII, lines ending in LF or CR LF); Title names it in findings
  // ("EasyPrivacy"). The rules that Match returns point into Text, which is kept, shared.
  void AddList(QByteArray Text, QString Title);
  // The same for several lists (text and title each), at the cost of indexing them once.
  void AddLists(std::vector<std::pair<QByteArray, QString>> Lists);

  // The rule that blocks a request of Type for Url (absolute, with its scheme) made from a page
  // whose host is PageHost, which decides third-party and domain=; none when no rule applies or
  // an exception lets the request through. Url is matched on its first 4,096 characters. Of
  // several blocking rules, the one that stands first (in the list added first).
  TMatch Match(QStringView Url, TRequestType Type, QStringView PageHost) const;

  // Per list, in the order added.
  std::vector<TCounts> Counts() const;
  // The rules taken, blocks and exceptions of every list.
  qsizetype Size() const { return static_cast<qsizetype>(FRules.size()); }
  // What the rules and their index take beside the lists themselves, in bytes.
  qsizetype TableBytes() const;

 private:
  struct TList {
    QByteArray Text;
    TCounts Counts;
  };
  // The rules filed under one token: FRules[Begin, Begin + Count).
  struct TBucket {
    uint32_t Token = 0;
    uint32_t Begin = 0;
    uint32_t Count = 0;
  };

  void ReadList(QByteArray Text, QString Title);
  void Reindex();
  void DropRevoked();
  void ChooseTokens();
  void SortByToken();
  void FillBuckets();
  size_t SlotOf(uint32_t Token) const;
  const TBucket* BucketOf(uint32_t Token) const;
  QByteArrayView LineOf(const TFilterRule& Rule) const;

  std::vector<TList> FLists;
  std::vector<QByteArray> FRevoked;  // rules as written that revocations take back
  std::vector<TFilterRule> FRules;   // by token; those without one first
  std::vector<TBucket> FBuckets;     // open addressing, linear probing; at most half full
  uint32_t FUntokened = 0;           // how many rules have no token (the first of FRules)
  std::unique_ptr<TRegistrableDomain> FDomains;
};

// The lists that ship with the program as network rules (EasyPrivacy, then EasyList: those of
// that role in BundledLists.h's manifest, in its order), read the first time they are asked for
// and kept, unchanged, until the program ends.
const TFilterRules& BundledFilterRules();
