#pragma once

#include <QIODevice>
#include <QJsonObject>
#include <functional>

#include "scan/ScanTarget.h"

// Calls Each with every report of a file of JSON Lines and the target it names, in the file's
// order; a line that is no report (cut, not JSON, no target) is passed over.
void ForEachJsonReport(QIODevice& Reports,
                       const std::function<void(const QJsonObject&, const TTarget&)>& Each);
