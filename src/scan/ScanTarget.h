#pragma once

#include <QString>

// One member to scan, as a list or the target box names it.
struct TTarget {
  QString Text;  // without the blanks around it
  bool ByDomain = false;
};
