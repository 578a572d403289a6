#pragma once

#include <QString>

#include "ScanState.h"

// What the classifier makes of one item: nothing, or the line that names the finding and how
// sure it is.
struct TFinding {
  FindingLevel Level = flNothing;
  QString Line;
};

// Classifies one item's upper-cased content; Description names the item in the line. Touches
// no pane and no count, so an item can be classified before its finding is due to appear.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description);
