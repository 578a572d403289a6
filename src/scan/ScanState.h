#pragma once

#include <QString>
#include <cstdint>

// The state that the steps of one scan share. There is one set for the program; every scan
// resets it, and it keeps its values between scans until the next one starts.
extern int32_t StopFlag;      // 1 once a Stop was given (중지, a close, an interrupt)
extern int32_t TrackerCount;  // findings of level 3
extern int32_t SuspectCount;  // findings of level 1 or 2
extern int32_t ThreatLevel;   // highest finding level of the scan

// Where one scan engine keeps that state. The window's engine, and every engine made without a
// state of its own, keeps it in the process-wide variables above; an engine that scans beside
// others in the same process is given a set of its own (TOwnScanState), so that one scan's Stop
// or findings are never another's.
struct TScanState {
  int32_t& StopFlag;
  int32_t& TrackerCount;
  int32_t& SuspectCount;
  int32_t& ThreatLevel;

  static TScanState ProcessWide() {
    return {::StopFlag, ::TrackerCount, ::SuspectCount, ::ThreatLevel};
  }
};

// A set of the scan state apart from the process-wide one. It outlives the engine given it.
struct TOwnScanState {
  int32_t StopFlag = 0;
  int32_t TrackerCount = 0;
  int32_t SuspectCount = 0;
  int32_t ThreatLevel = 0;

  TScanState State() { return {StopFlag, TrackerCount, SuspectCount, ThreatLevel}; }
};

// How sure a finding is; ThreatLevel holds the highest one of a scan.
enum FindingLevel : int32_t {
  flNothing = 0,
  flPossible = 1,  // home-screen check only
  flLikely = 2,    // the classifier's heuristics
  flKnown = 3,     // a known tracker: a signature, a logger of our own, or a listed rule or host
};

// Put in front of the verdict: below the counts it shows as one empty line.
inline const QString LineBreak = QStringLiteral("\r\n");

// The most of the owner's name that the panes show: a name a person can read, and all a
// hostile page can make the confirmation and the verdict cost.
inline constexpr qsizetype ShownOwnerNameLength = 64;
