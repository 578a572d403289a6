// What made a report of sentavi-scan: the scanner, its tracker lists, the hosts and the transfers.

#include "cli/Provenance.h"

#include <algorithm>

#include "scan/ReportProvenance.h"

QJsonObject Provenance(const TScanOptions& Options) {
  // The transfers of the report's own scan: at most a member's share of the run's.
  return ReportProvenance(QStringLiteral("sentavi-scan"), Options.Hosts,
                          std::min(Options.Transfers, MostTransfersOfAMember));
}
