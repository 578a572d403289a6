#pragma once

#include <QJsonObject>

#include "cli/ScanOptions.h"

// What made a run's reports, written into each of them: sentavi-scan and its version, the
// tracker lists built in, the hosts scanned and the transfers at once (scan/ReportProvenance.h,
// where the window's saved reports get theirs).
QJsonObject Provenance(const TScanOptions& Options);
