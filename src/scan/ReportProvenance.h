#pragma once

#include <QJsonObject>
#include <QString>

#include "net/ServiceHosts.h"

// What made a report, written into it: the program that made it (the scanner, "sentavi-scan",
// or the window, "sentavi") and its version, the tracker lists built in (every one the lists'
// manifest names, scan/BundledLists.h, in the order of their files' names), the hosts scanned
// and the pages fetched at once.
QJsonObject ReportProvenance(const QString& Program, const TServiceHosts& Hosts, int Transfers);
