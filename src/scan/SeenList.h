#pragma once

#include <QString>
#include <QStringList>

// The keys of the items a section's main-page pass has classified, so that its list pass does
// not classify them a second time. Keys are compared whole and without regard to letter case:
// a key that holds "=" is found like any other.
class TSeenList {
 public:
  void Add(const QString& Key);
  bool Contains(const QString& Key) const;

 private:
  QStringList FKeys;
};
