#pragma once

#include <QString>
#include <QStringView>

#include "net/BuildSettings.h"
#include "scan/FilterRules.h"
#include "scan/ScanState.h"
#include "scan/TrackerHosts.h"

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

// The host of the mini-homepage as the program is built: the page a post is shown on.
inline constexpr QStringView BuiltPageHost = u"" SENTAVI_MINIHOME_HOST;

// Classifies one item's upper-cased content; Description names the item in the line. Touches
// no pane and no count, so an item can be classified before its finding is due to appear.
// In this order: the fourteen signatures anywhere in the content; our own logger signatures,
// by the host of any URL of the content; the filter lists' network rules (Rules), on every
// request the post makes (PostRequests) from a page at PageHost ("host" or "host:port"), the
// first blocked one in document order; the host of every URL in the item's tags looked up in
// Hosts, the tracking hosts of a maintained list, which is all that judges a URL that requests
// nothing, such as a link; then the signs of a likely tracker. Empty Hosts or Rules leave
// their test out.
// Content is the same text as the page wrote it, of which ContentUpper is the upper-cased form:
// the requests are read from it and the reason quotes it, so that a person reads the post's own
// letters. Left out (or of another length, so that its offsets are not those of ContentUpper),
// ContentUpper stands for it.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content = {},
                         const TTrackerHosts& Hosts = BundledTrackerHosts(),
                         const TFilterRules& Rules = BundledFilterRules(),
                         QStringView PageHost = BuiltPageHost);

// The most of the matched text that a reason quotes: enough to recognise the snippet, and all
// a hostile page can make one finding's reason cost.
inline constexpr qsizetype ShownMatchLength = 200;
// A reason's quote is broken into lines of at most this many characters, so that a tool tip
// stays narrower than a small screen.
inline constexpr qsizetype ShownLineLength = 80;

// A finding's reason: Rule, and as its quote Text from From on, up to ShownMatchLength
// characters of it ending at a word or tag boundary, with line breaks and other control
// characters as blanks, broken into lines at such boundaries. An ellipsis stands where the
// quote is cut: at its end when Text goes on, at its start when From is inside a word.
TFindingReason FindingReason(QStringView Rule, QStringView Text, qsizetype From = 0);
