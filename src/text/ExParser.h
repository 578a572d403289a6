#pragma once

#include <QString>
#include <QtGlobal>

// A forward-only cursor over one text: finds literal markers from Position onwards and cuts
// out what lies between two of them. Every page and post is read with it, and the crawlers and
// the classifier depend on exactly where it lands after each hit (including the characters it
// steps over), so the movement arithmetic below must not be "tidied".
class TExParser {
 public:
  TExParser() = default;
  virtual ~TExParser() = default;
  TExParser(const TExParser&) = delete;
  TExParser& operator=(const TExParser&) = delete;

  // Moves Position past the first Marker of the window; false leaves Position as it was.
  bool SkipPast(const QString& Marker, qint64 WindowLength = 0);

  // Text := what lies between the first StartMarker of the window and the first EndMarker
  // after it. Text is emptied first, so it is empty after every false result.
  bool ExtractBetween(QString& Text, const QString& StartMarker, const QString& EndMarker,
                      qint64 WindowLength = 0);

  QString Source;
  qint64 Position = 1;  // 1-based; below 1 reads as 1 but keeps its value in the arithmetic
  qint32 Step = 1;
  qint64 MaxLength = 2147483647;

 private:
  QStringView Window(qint64 WindowLength) const;
};
