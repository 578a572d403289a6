#pragma once

#include <QString>

#include "scan/ScanState.h"

// Why a finding's line was written, for the person who has to judge it: the rule that matched,
// and the beginning of the text it matched in. Shown beside the line, never part of it; empty
// when nothing was found.
struct TFindingReason {
  QString Rule;
  // The quote, its lines separated by line breaks; empty when there was no text to quote.
  QString Excerpt;

  // Named as QString's test is, since a reason once was one: nothing was found.
  bool isEmpty() const { return Rule.isEmpty(); }
  // As a tool tip shows it: the rule, then the quote on the lines below.
  QString Text() const { return Excerpt.isEmpty() ? Rule : Rule + QStringLiteral("\n") + Excerpt; }
};

// What the classifier makes of one item: nothing, or the line that names the finding and how
// sure it is.
struct TFinding {
  FindingLevel Level = flNothing;
  QString Line;
  TFindingReason Reason;
};
