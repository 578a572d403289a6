#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <array>

#include "scan/TrackerHosts.h"

// An image IP logger or a hit-count badge that no filter list names: a URL of a post whose host
// is Domain, or a name under it, is its tracker. Service names it, Source is the public page
// that shows the address as the service hands it out.
struct TLoggerSignature {
  QLatin1StringView Domain;  // lower case
  QLatin1StringView Service;
  QLatin1StringView Source;
};

// Tried after the fourteen signatures and before the filter lists.
extern const std::array<TLoggerSignature, 15> LoggerSignatures;

// The row whose Domain Host is or lies under, regardless of letter case; nullptr for none.
// Costs one hash probe for each dot of Host, as a lookup in a list of hosts does.
const TLoggerSignature* FindLoggerSignature(QStringView Host);
