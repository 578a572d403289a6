#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

#include "cli/ReportReader.h"
#include "cli/ScanOptions.h"
#include "cli/SurveySummary.h"

// sentavi-scan --summary: the reports of the files given summed up and written to standard
// output in the format asked for; against the file of --compare when given. Returns the exit
// status.
int SummarizeReports(const TScanOptions& Options);

// Each member's last report of Reader's sources into Summary; one that says no outcome is
// passed over, named on standard error. Reader's Status() tells whether any was usable.
void ReadSurvey(TReportReader& Reader, TSurveySummary& Summary);

// A previous survey, read once through Reader (which must outlive it) for the place of each
// member's last report; a member's report is read again from there when asked for, so that
// what it keeps is tens of bytes a member, whatever the reports hold.
class TPreviousSurvey {
 public:
  explicit TPreviousSurvey(TReportReader& Reader);

  std::optional<QJsonObject> LastReportOf(const QByteArray& Key);
  int Members() const { return static_cast<int>(FIndex.Size()); }
  // What a summary asks it for.
  TPreviousReport Report() {
    return [this](const QByteArray& Key) { return LastReportOf(Key); };
  }

 private:
  TReportReader& FReader;
  TMemberIndex FIndex;
};
