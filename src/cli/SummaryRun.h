#pragma once

#include "cli/ScanOptions.h"

// sentavi-scan --summary: the reports of the files given summed up and written to standard
// output in the format asked for; against the file of --compare when given. Returns the exit
// status.
int SummarizeReports(const TScanOptions& Options);
