#pragma once

#include <QString>
#include <QStringView>

#include "ScanState.h"

// What the classifier makes of one item: nothing, or the line that names the finding and how
// sure it is.
struct TFinding {
  FindingLevel Level = flNothing;
  QString Line;
  // Why the line was written, for the person who has to judge it: the rule that matched, then
  // the beginning of the text it matched in. Shown beside the line, never part of it; empty
  // when nothing was found.
  QString Reason;
};

// Classifies one item's upper-cased content; Description names the item in the line. Touches
// no pane and no count, so an item can be classified before its finding is due to appear.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description);

// The most of the matched text that a reason quotes: enough to recognise the snippet, and all
// a hostile page can make one finding's reason cost.
inline constexpr qsizetype ShownMatchLength = 200;

// A finding's reason: Rule on the first line, then up to ShownMatchLength characters of Text
// from From on the lines below, with control characters as blanks and an ellipsis where the
// quote is cut.
QString FindingReason(QStringView Rule, QStringView Text, qsizetype From = 0);
