#pragma once

#include <QString>
#include <QStringView>

#include "net/BuildSettings.h"
#include "scan/Finding.h"

class TFilterRules;
class TTrackerHosts;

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
                         const QString& Content, const TTrackerHosts& Hosts,
                         const TFilterRules& Rules, QStringView PageHost = BuiltPageHost);

// The same with the lists the program is built with (BundledTrackerHosts, BundledFilterRules),
// on a page of the mini-homepage host it is built with.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content = {});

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
