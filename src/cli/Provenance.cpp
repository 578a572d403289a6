// What made a report of sentavi-scan: the scanner, its tracker lists, the hosts and the transfers.

#include "cli/Provenance.h"

#include "scan/ReportProvenance.h"

QJsonObject Provenance(const TScanOptions& Options) {
  return ReportProvenance(QStringLiteral("sentavi-scan"), Options.Hosts, Options.Transfers);
}
