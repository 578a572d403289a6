#pragma once

#include <QString>
#include <string>
#include <unordered_set>

// The keys of the items a section has classified, so that it does not classify one a second
// time where it meets it again. Keys are compared whole and without regard to letter case:
// a key that holds "=" is found like any other. A lookup costs the same however many keys
// there are, since a page can make both the list and its keys long.
class TSeenList {
 public:
  void Add(const QString& Key) { Insert(Key); }
  bool Contains(const QString& Key) const;
  // Adds Key; true when it was not there yet. The key is folded once for both.
  bool Insert(const QString& Key);

 private:
  // What a key is compared by: one value per UTF-16 unit, equal for two keys exactly when
  // QString::compare(..., Qt::CaseInsensitive) finds them equal.
  static std::u32string Folded(const QString& Key);

  std::unordered_set<std::u32string> FKeys;
};
