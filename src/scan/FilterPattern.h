#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>

// A request's URL as the patterns of filter rules are matched against it: cut to the length
// that matching reads, in lower case beside the original, with its host located.
class TFilterUrl {
 public:
  static constexpr qsizetype Longest = 4096;

  explicit TFilterUrl(QStringView Url);

  QStringView Original() const { return FOriginal; }
  QStringView Folded() const { return {FFolded.constData(), FFolded.size()}; }
  // The host in lower case, without user, port or brackets; empty when the URL has none.
  QStringView Host() const { return Folded().sliced(FHostAt, FHostSize); }
  qsizetype HostAt() const { return FHostAt; }

 private:
  QStringView FOriginal;
  QVarLengthArray<char16_t, 512> FFolded;
  qsizetype FHostAt = 0;
  qsizetype FHostSize = 0;
};

// Whether a rule's pattern ("*" any run of characters, "^" a separator or the URL's end, the
// rest literal) matches Url under the rule's anchors (TFilterRule's HostAnchor, StartAnchor
// and EndAnchor flags); letter case counts only with its MatchCase flag.
bool PatternMatches(QByteArrayView Pattern, uint8_t Flags, const TFilterUrl& Url);

// The same, for a match that starts at Start of Url (in its first 4,096 characters) only.
bool PatternMatchesAt(QByteArrayView Pattern, uint8_t Flags, const TFilterUrl& Url,
                      qsizetype Start);

// Whether a domain= value lets a rule apply on a page of PageHost (lower case): no negated
// name is the host or one of its parent domains, and some name that is not negated is, if any
// is given. A name "example.*" stands for example under any public suffix, against
// PageEntity, the page's host without its public suffix.
bool DomainsAllow(QByteArrayView Domains, QStringView PageHost, QStringView PageEntity);

// The hash a token (a run of ASCII letters and digits, in lower case) is filed under; never 0.
uint32_t TokenHash(QStringView Token);
uint32_t TokenHash(QByteArrayView Token);

inline bool IsTokenCharacter(char16_t C) {
  return (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z');
}
