#pragma once

#include <QJsonObject>

#include "cli/ScanOptions.h"

// What made a run's reports, written into each of them: the program and its version, the
// tracker lists built in (every one the lists' manifest names, scan/BundledLists.h), the hosts
// scanned and the transfers at once.
QJsonObject Provenance(const TScanOptions& Options);
