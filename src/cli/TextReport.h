#pragma once

#include <QByteArray>

#include "scan/ScanReport.h"

// The text report: a header line naming the target, then both panes under their captions,
// every line ending in CR LF as the panes separate them.
QByteArray TextReport(const TScanReport& Report);
