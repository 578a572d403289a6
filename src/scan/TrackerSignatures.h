#pragma once

#include <QString>
#include <QStringView>
#include <array>

// One known visitor-tracking service: a post that requests something of a host MatchKey names
// carries its tracker, and the finding is logged as DisplayLabel followed by the item's
// description.
struct TrackerSignature {
  QString MatchKey;      // the service's domain, upper case; ends with "." for any ending
  QString DisplayLabel;  // "[http://host] ": the service's home address, then one blank
};

// Tried in this order; the first row that names the host of one of the post's requests names
// the finding.
extern const std::array<TrackerSignature, 14> TrackerSignatures;

// The first row of TrackerSignatures whose key names Host, regardless of letter case, or -1: a
// full key ("STATCOUNTER.COM") is Host or a domain Host lies under; a key of leading labels
// ("SHINYSTAT.") is whole labels of Host with at least one label after them
// (shinystat.com, www.shinystat.it; not notshinystat.com).
qsizetype SignatureRowOfHost(QStringView Host);

// Upper-case domains whose embedded Flash objects are never reported, however small: the
// service's own and those of two portals whose players members embed every day.
extern const std::array<QString, 3> EmbedAllowList;
