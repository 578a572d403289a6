#pragma once

#include <QString>
#include <optional>

#include "net/ServiceHosts.h"

// A scan's target as the user gave it, read as what it names: a TID or a personal domain.
struct TTargetInput {
  QString Text;  // trimmed, full-width digits as plain digits; empty when nothing was given
  bool ByDomain = false;
};

// The longest text that is read as an address. An address copied from a browser's address bar
// is far shorter; a page of text pasted by mistake is far longer and names no member.
inline constexpr qsizetype LongestAddress = 2048;

// The member that an address of the service's own names, whatever was chosen between TID and
// domain: the main site's address of a personal domain (main site "/" domain) the domain, a
// mini-homepage address with "tid=" anywhere in its query the TID. The scheme ("http://",
// "https://", "//") may be left out, the host's letter case and a port 80 do not count, a
// trailing "/" and a fragment are passed over, and so are blanks and control characters around
// it. Nothing for any other text, for one longer than LongestAddress, or for an address that
// names nobody (an empty "tid=", the main site's front page) or brings a control character.
std::optional<TTargetInput> ReadAddress(const QString& Text, const TServiceHosts& Hosts);

// Reads what was typed into the target box (or given on a command line) with the box's choice
// of TID or domain. Blanks and control characters around it go; the full-width digits that a
// Korean input method left switched on types are read as the digits they are. An address of
// the service names its member (ReadAddress). Anything else is taken as it stands: the server
// judges it.
TTargetInput ReadTarget(const QString& Typed, bool ByDomain, const TServiceHosts& Hosts);

// A target as it goes into a URL, as a path segment or a query value: its UTF-8 bytes, each
// but the unreserved characters of RFC 3986 percent-encoded, so that nothing of it can add a
// parameter, end the query or change the path.
QString UrlComponent(const QString& Target);
