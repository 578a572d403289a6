#pragma once

#include <QJsonObject>
#include <QString>
#include <vector>

#include "cli/ScanOptions.h"

// One tracker list built into the program, as its header names it.
struct TTrackerListInfo {
  QString File;          // its name in the program's tracker-list folder
  QString Title;         // "! Title:"; empty when the header has none
  QString Version;       // "! Version:"
  QString LastModified;  // "! Last modified:"; empty when the list's copy has no date there
  QString Sha256;        // of the whole file, so that two copies of one name are told apart
};

// Every list of the tracker-list folder (":/tracker-list/*.txt"), in the order of their names:
// a list added to the folder is reported without an edit here.
std::vector<TTrackerListInfo> TrackerLists(
    const QString& Folder = QStringLiteral(":/tracker-list"));

// What made a run's reports, written into each of them: the program and its version, the
// tracker lists, the hosts scanned and the transfers at once.
QJsonObject Provenance(const TScanOptions& Options);
