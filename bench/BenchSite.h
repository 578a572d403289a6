#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class TLoopbackService;
class TMainForm;

// A large member's mini-homepage, every section many pages deep, as the service's pages look
// to the crawlers: what a detailed scan with every item ticked walks through until each section
// reaches its item limit.
struct TBenchSite {
  QString TID;
  std::vector<std::pair<QByteArray, QByteArray>> Pages;  // request target, answer body
  int ExpectedRequests = 0;  // what a detailed scan of it must send, no more and no less
};

TBenchSite LargeMember();

// Serves the site's pages; every other target is a 404.
void ServeSite(TLoopbackService& Service, const TBenchSite& Site);

// Makes the shown window ready for a detailed scan of TID with every item ticked, as a user
// would leave it before pressing Start.
void SetUpDetailedScan(TMainForm& Form, const QString& TID);

// Whether the window's last scan ran to its end (rather than being refused or cancelled).
bool ScanCompleted(const TMainForm& Form);
