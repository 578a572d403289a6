#pragma once

#include <QString>

// The option that makes this program the command-line scanner's probe: a process that holds
// nothing but sentavi-scan's run, scanning the sample members at Address.
inline constexpr const char* CommandLineProbeOption = "--command-line-probe";

// The probe's side: prints the resident size after the 10th and after the 1,000th scan of one
// run (KiB), a single scan's median time and the time per scan of that run (µs), and whether
// every scan ran as the sample site says.
int RunCommandLineProbe(const QString& Address);
