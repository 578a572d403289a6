#pragma once

#include <QString>
#include <array>

// One known visitor-tracking service: content that contains MatchKey is its tracker, and the
// finding is logged as DisplayLabel followed by the item's description.
struct TrackerSignature {
  QString MatchKey;      // the service's domain, upper case; ends with "." for any ending
  QString DisplayLabel;  // "[http://host] ": the service's home address, then one blank
};

// Tried in this order; the first row whose key the content contains names the finding.
extern const std::array<TrackerSignature, 14> TrackerSignatures;

// Upper-case domains whose embedded Flash objects are never reported, however small: the
// service's own and those of two portals whose players members embed every day.
extern const std::array<QString, 3> EmbedAllowList;
