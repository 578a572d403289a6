#include "SeenList.h"

void TSeenList::Add(const QString& Key) { FKeys.append(Key); }

bool TSeenList::Contains(const QString& Key) const {
  for (const QString& Seen : FKeys) {
    if (Seen.compare(Key, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}
