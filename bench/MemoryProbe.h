#pragma once

#include <QString>

#include "Goals.h"

// A figure of /proc/self/status (or of process Pid's) in KiB ("VmRSS", "VmHWM"); 0 if unknown.
long ProcessStatusKiB(const char* Field, long Pid = 0);

// The option that makes this program the probe: a window that idles, then scans.
inline constexpr const char* MemoryProbeOption = "--memory-probe";

// The probe's side, in a process of its own that holds nothing but the window: prints the
// peak resident size while idle and then after a detailed scan of TID at Address.
int RunMemoryProbe(const QString& Address, const QString& TID);

// Serves the large member here and runs the probe as a child process, a few times; compares
// the median peak during the scan with the median idle peak.
TGoalLine MemoryGoal(const QString& ProgramPath);

// The same probe over a member every page of which is at the size cap, with the first post and
// the first day answered only after the others: the peak above the idle one, against a bound.
TGoalLine CapMemoryGoal(const QString& ProgramPath);
