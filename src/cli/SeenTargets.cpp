// The targets a run met, each kept by its normalised key.

#include "cli/SeenTargets.h"

QByteArray TSeenTargets::KeyOf(const TTarget& Target) {
  // Blanks around a target were dropped when it was read; a TID and a domain of the same
  // text are different members.
  return (Target.ByDomain ? QByteArrayLiteral("d:") : QByteArrayLiteral("t:")) +
         Target.Text.toUtf8();
}

TSeenTargets::TSeen TSeenTargets::Meet(const TTarget& Target) {
  if (Target.Text.size() > TargetBoxLength) return New;
  const QByteArray Key = KeyOf(Target);
  const auto Place = FSeen.find(Key);
  if (Place == FSeen.end()) {
    FSeen.insert(Key, Again);
    return New;
  }
  const TSeen Was = Place.value();
  if (Was == Again) Place.value() = AgainAndAgain;
  return Was;
}

void TSeenTargets::Reported(const TTarget& Target, bool Done) {
  if (Target.Text.size() > TargetBoxLength) return;
  if (Done) {
    FSeen.insert(KeyOf(Target), ReportedBefore);
  } else {
    FSeen.remove(KeyOf(Target));
  }
}
