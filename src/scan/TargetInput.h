#pragma once

#include <QString>

#include "net/ServiceHosts.h"

// A scan's target as the user gave it, read as what it names: a TID or a personal domain.
struct TTargetInput {
  QString Text;  // trimmed, full-width digits as plain digits; empty when nothing was given
  bool ByDomain = false;
};

// Reads what was typed into the target box (or given on a command line) with the box's choice
// of TID or domain. Blanks and control characters around it go; the full-width digits that a
// Korean input method left switched on types are read as the digits they are. An address of
// the service's own that was pasted in names its member whichever the choice: the main site's
// address of a personal domain ("http://" main site "/" domain) the domain, a mini-homepage
// address with "tid=" the TID. Anything else is taken as it stands: the server judges it.
TTargetInput ReadTarget(const QString& Typed, bool ByDomain, const TServiceHosts& Hosts);

// A target as it goes into a URL, as a path segment or a query value: its UTF-8 bytes, each
// but the unreserved characters of RFC 3986 percent-encoded, so that nothing of it can add a
// parameter, end the query or change the path.
QString UrlComponent(const QString& Target);
