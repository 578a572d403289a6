#pragma once

// The option that makes this program the network rules' probe: a fresh process that reads the
// bundled lists once, as the program does when it starts.
inline constexpr const char* FilterRulesProbeOption = "--filter-rules-probe";

// The probe's side: prints the resident size before and after reading the lists (KiB), the
// time the reading took (µs) and the number of rules taken.
int RunFilterRulesProbe();
