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
// Every test of a known tracker judges what the post makes the browser request when a page at
// PageHost ("host" or "host:port") shows it (PostRequests: its tags and its scripts' strings),
// never the post's text: a service named in a sentence, a comment, a <textarea> or a code
// sample is no tracker on the page. In this order: the fourteen signatures, by the host of any
// request (the first row of the table that names one); our loggers (Loggers), by the host of a
// request or of a link (<a href>, <area href>): a click on one logs the reader; the network
// rules of the lists (Rules), the first request they block in document order; the loaders of
// self-hosted analytics (AnalyticsLoaders.h); a request whose host the whole-host list (Hosts)
// names, itself or as a domain it lies under. Then the signs of a likely tracker: a script
// that sets an element's source, a hidden or tiny embedded tag in content that mentions
// scripts, a picture loaded through a link shortener. Empty lists leave their test out.
// Content is the same text as the page wrote it, of which ContentUpper is the upper-cased form:
// the requests are read from it and the reason quotes it, so that a person reads the post's own
// letters. Left out (or of another length, so that its offsets are not those of ContentUpper),
// ContentUpper stands for it.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content, const TTrackerHosts& Hosts,
                         const TTrackerHosts& Loggers, const TFilterRules& Rules,
                         QStringView PageHost = BuiltPageHost);

// The same with the lists the program is built with (BundledTrackerHosts, BundledLoggerHosts,
// BundledFilterRules), on a page of the mini-homepage host it is built with.
TFinding ClassifyContent(const QString& ContentUpper, const QString& Description,
                         const QString& Content = {});

// The host of Url, absolute, as every test judges it: the name the browser connects to, behind a
// user name and its "@", before a port, without a final dot; as the post wrote it.
QStringView UrlHost(QStringView Url);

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
