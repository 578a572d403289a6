#pragma once

#include <QString>
#include <memory>

class TLoopbackService;
class TMainForm;
class TSampleSite;

// The sample service's largest member: what a detailed scan with every item ticked walks
// through until each section reaches its item limit.
struct TBenchSite {
  std::shared_ptr<const TSampleSite> Pages;
  QString TID;
  // What a detailed scan of it must send, no more and no less; 0 when the member's layout is
  // not one the count is worked out for, and Problem says why.
  int ExpectedRequests = 0;
  QString Problem;
};

TBenchSite LargeMember();

// Serves the sample site's pages.
void ServeSite(TLoopbackService& Service, const TBenchSite& Site);

// Makes the shown window ready for a detailed scan of TID with every item ticked, as a user
// would leave it before pressing Start.
void SetUpDetailedScan(TMainForm& Form, const QString& TID);

// Whether the window's last scan ran to its end (rather than being refused or cancelled).
bool ScanCompleted(const TMainForm& Form);
