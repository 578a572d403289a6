#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// The tracker lists built into the program, as their manifest (src/scan/tracker-list/lists.json,
// built in beside them) names them: a list added there is read by every part that takes its
// role, and named in every report, with no edit of the code.

// What the program reads a list as; a list may have several roles.
enum class TListRole : uint8_t {
  NetworkRules = 1 << 0,  // matched as network rules, request by request (TFilterRules)
  WholeHosts = 1 << 1,    // its whole-host rules looked up by a URL's host (TTrackerHosts)
  Loggers = 1 << 2,       // its whole hosts log who loads or follows a URL: links count too
};

// One row of the manifest.
struct TBundledList {
  QString File;       // its name in src/scan/tracker-list, and in the program's ":/tracker-list/"
  QString Title;      // names the list in findings
  uint8_t Roles = 0;  // TListRole bits
  QString Licence;    // as the copyright file's stanza for it says
  // Where the snapshot comes from, for a header that gives no version or date of its own: the
  // package and its version ("webext-ublock-origin-firefox 1.67.0+dfsg-1~deb12u1"), the day
  // it was taken ("2026-12-26").
  QString SourceVersion;
  QString Taken;
  // One of our own ("from": "own"), whose comments name the service of the rules below them.
  bool Own = false;

  bool Has(TListRole Role) const { return (Roles & static_cast<uint8_t>(Role)) != 0; }
};

// The rows of the manifest, in its order, read once; none when the program carries no manifest.
const std::vector<TBundledList>& BundledLists();

// The text of a list the program carries (":/tracker-list/" File), viewed where it lies in the
// program without a copy; empty when the program does not carry it.
QByteArray BundledListText(const QString& File);

// The text and title of every list of Role, in the manifest's order.
std::vector<std::pair<QByteArray, QString>> BundledListsOf(TListRole Role);

// What a report says of a list: its file, and its header's title, version and date with its
// digest. Where the header gives no title, version or date, or only a template's placeholder
// ("%timestamp%"), the manifest's title, source version and day taken stand in (the day with
// " (taken)" after it), so that none is empty.
struct TBundledListInfo {
  QString File;
  QString Title;
  QString Version;
  QString LastModified;
  QString Sha256;  // of the whole text, so that two snapshots of one name are told apart
};

TBundledListInfo ListInfo(const TBundledList& List, QByteArrayView Text);
// The same for every list the manifest names, in its order. The lists are built into the
// program, so their digests are taken once, when first asked for: every report names them.
const std::vector<TBundledListInfo>& BundledListInfo();
