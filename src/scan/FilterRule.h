#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

#include "scan/RequestType.h"

// What a line of a filter list is to the matcher: a network rule it takes (a block or an
// exception), or a line it passes over, and why.
enum class TRuleKind : uint8_t {
  Block,
  Exception,
  UnsupportedOption,  // an option outside those matched (redirect, popup, csp, document, ...)
  RegularExpression,  // a pattern written as /.../
  Cosmetic,           // element hiding and scriptlets (##, #@#, #?#, #$#, ##+js, ...)
  Malformed,          // a network rule that cannot be read (an empty domain=, a line too long)
  Comment,            // comments, the header, blank lines
  Revocation,         // "$badfilter": takes back the same rule written without that option
};

// One network rule, compact: it points into the text of its list, which is kept.
struct TFilterRule {
  enum TFlag : uint8_t {
    Exception = 1 << 0,
    Important = 1 << 1,
    MatchCase = 1 << 2,
    HostAnchor = 1 << 3,   // "||": the pattern starts at the host or after one of its dots
    StartAnchor = 1 << 4,  // "|" at the start: the pattern starts at the URL's start
    EndAnchor = 1 << 5,    // "|" at the end: the pattern ends at the URL's end
    FirstParty = 1 << 6,   // applies to requests of the page's own registrable domain
    ThirdParty = 1 << 7,   // applies to requests of other registrable domains
  };

  uint32_t LineAt = 0;  // the rule as written: where it starts in the list's text, its size
  uint16_t LineSize = 0;
  uint16_t PatternAt = 0;  // from LineAt: the pattern without "@@", anchors or options
  uint16_t PatternSize = 0;
  uint16_t DomainsAt = 0;  // from LineAt: the value of domain=, or none (0 and 0)
  uint16_t DomainsSize = 0;
  uint16_t Types = 0;  // a bit for each TRequestType the rule applies to
  // Where the token the rule is filed under starts in the pattern, when no "*" stands before
  // it: a match then starts exactly that far before the token in the URL. NoTokenAt otherwise.
  uint16_t TokenAt = NoTokenAt;
  uint8_t Flags = 0;
  uint8_t List = 0;    // which list of the matcher it stands in
  uint32_t Token = 0;  // the token the rule is filed under; 0 for none

  static constexpr uint16_t NoTokenAt = 0xffff;

  bool Has(TFlag Flag) const { return (Flags & Flag) != 0; }
  bool AppliesTo(TRequestType Type) const {
    return (Types & (1u << static_cast<unsigned>(Type))) != 0;
  }
};

// Reads one line of a list (its blanks and CR already taken off), which starts LineAt bytes into
// the list's text. For a block or an exception, fills Rule's fields but List and Token.
TRuleKind ReadFilterRule(QByteArrayView Line, uint32_t LineAt, TFilterRule& Rule);

// The rule that a revocation (a line ReadFilterRule reads as TRuleKind::Revocation) takes back,
// as the list would write it: the same line without its "badfilter" option.
QByteArray RevokedRule(QByteArrayView Line);
