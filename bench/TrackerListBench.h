#pragma once

// The option that makes this program the tracker list's probe: a fresh process that reads the
// bundled list once, as the program does when it starts.
inline constexpr const char* TrackerListProbeOption = "--tracker-list-probe";

// The probe's side: prints the resident size before and after reading the list (KiB), the time
// the reading took (µs) and the number of hosts read.
int RunTrackerListProbe();
