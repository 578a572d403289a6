// The targets a run met, each kept by its normalised key.

#include "cli/SeenTargets.h"

#include "cli/ReportReader.h"

QByteArray TSeenTargets::KeyOf(const TTarget& Target) {
  // Blanks around a target were dropped when it was read.
  return TMemberIndex::KeyOf(Target);
}

TSeenTargets::TSeen TSeenTargets::Meet(const TTarget& Target) {
  if (Target.Text.size() > TargetBoxLength) return New;
  const QByteArray Key = KeyOf(Target);
  const auto Found = FSeen.find(Key);
  if (Found == FSeen.end()) {
    FSeen.insert(Key, {sScanned, 0});
    return New;
  }
  TState& State = Found->State;
  switch (State) {
    case sToScan:
      State = sScanned;
      return New;
    case sScanned:
      State = sScannedMet;
      return Again;
    case sDone:
      State = sDoneMet;
      return ReportedBefore;
    case sDoneMet:
    case sScannedMet:
      break;
  }
  return AgainAndAgain;
}

void TSeenTargets::Reported(const TTarget& Target, bool Done) {
  if (Target.Text.size() > TargetBoxLength) return;
  TEntry& Entry = FSeen[KeyOf(Target)];
  Entry.State = Done ? sDone : sToScan;
  ++Entry.Reports;
}

int TSeenTargets::ReportsBefore(const TTarget& Target) const {
  const auto Found = FSeen.constFind(KeyOf(Target));
  return Found == FSeen.constEnd() ? 0 : Found->Reports;
}
