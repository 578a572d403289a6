#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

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
  // A stretch of Source by 0-based start and length.
  struct TStretch {
    qsizetype Start = 0;
    qsizetype Length = 0;
  };

  // One search to the end of Source: Marker's first place at or after From, -1 for none.
  struct TSearch {
    QString Marker;
    qsizetype From = 0;
    qsizetype Found = -1;
  };

  TStretch Window(qint64 WindowLength) const;
  qsizetype Search(const QString& Marker, TStretch In);
  qsizetype SearchToEnd(const QString& Marker, qsizetype From);

  // The text FSearches were made in, held so that its buffer cannot be freed and handed to a
  // new text of the same length while they are remembered.
  QString FSearchedSource;
  std::vector<TSearch> FSearches;
  size_t FOldestSearch = 0;
};
