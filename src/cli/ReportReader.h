#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scan/ScanReport.h"
#include "scan/ScanTarget.h"

// Files of JSON Lines reports read as they stand, a line at a time, for --resume, --merge,
// --compare and --summary: whatever a file holds, what is kept is one line (at most
// MostLineBytes), and the files are only read.

// Why a line of a file of reports was passed over.
enum TPassedOver : int {
  poCut,           // the file's last line has no line break, or its JSON stops short
  poNotJson,       // no JSON object
  poNotAReport,    // JSON, but no report of a target (no "target" text, no "domain" flag)
  poOtherVersion,  // a report of another schema_version than this program writes
  poTooLong,       // longer than any report (MostLineBytes): never held whole
  PassedOverKinds
};

// A report as the reader gives it.
struct TReadReport {
  int Source = 0;     // its file's place among the reader's sources, from 0
  qint64 Line = 0;    // its line number in that file, from 1
  qint64 Offset = 0;  // where its line starts in that file
  QByteArray Bytes;   // the line as the file has it, without its line break
  QJsonObject Report;
  TTarget Target;
};
using TEachReport = std::function<void(const TReadReport&)>;

// Where a reader's notices go (one line each, without the program's name); standard error,
// after "sentavi-scan: ", unless given.
using TNotice = std::function<void(const QString& Line)>;

class TReportReader {
 public:
  explicit TReportReader(TNotice Notice = {});
  ~TReportReader();
  TReportReader(const TReportReader&) = delete;
  TReportReader& operator=(const TReportReader&) = delete;

  // Adds the file Name, opened for reading only; false, said in a notice, when it cannot be.
  bool AddFile(const QString& Name);
  // Adds Device, open for reading, under Name (standard input, a test's buffer).
  void AddDevice(QIODevice& Device, const QString& Name);
  int Sources() const { return static_cast<int>(FSources.size()); }
  QString SourceName(int Source) const;

  // Reads every source from its start, one after another, and gives Each every usable report
  // in their order. A line passed over is counted and named in a notice (its file and line
  // number), up to MostNamedPerSource a source; a source that had more says how many at its end.
  void Read(const TEachReport& Each);
  // The usable report whose line of Length bytes (its break not counted) starts at Offset of
  // Source, read again: a merge keeps places, not reports. None, said in a notice, when that
  // line is no longer one.
  std::optional<TReadReport> ReportAt(int Source, qint64 Offset, qint64 Length);

  qint64 Usable() const { return FUsable; }
  qint64 PassedOver(TPassedOver Why) const { return FPassedOver[Why]; }
  qint64 PassedOver() const;
  // 0 when some report was usable; 65 (EX_DATAERR) when Read found none.
  int Status() const { return FUsable > 0 ? 0 : DataError; }
  // The notice for a reading that left nothing usable: what was read and what was passed over.
  QString NothingUsableLine() const;

  static constexpr int DataError = 65;
  static constexpr qint64 MostLineBytes = qint64{16} << 20;
  static constexpr int MostNamedPerSource = 20;

 private:
  struct TSource;
  // One line of Source, the line break not counted: a usable report, or why it is not one.
  std::optional<TReadReport> Judge(const QByteArray& Line, bool Ended, TPassedOver& Why) const;
  void PassOver(TSource& Source, qint64 LineNumber, TPassedOver Why);
  void Say(const QString& Line) const;

  TNotice FNotice;
  std::vector<std::unique_ptr<TSource>> FSources;
  qint64 FUsable = 0;
  std::array<qint64, PassedOverKinds> FPassedOver{};
};

// Each member's reports in the sources of a reader, kept as the place of its last report and
// how many it has: tens of bytes a member, whatever its reports hold.
class TMemberIndex {
 public:
  struct TMember {
    qint64 Offset = 0;  // of its last report's line
    qint32 Length = 0;  // of that line, its break not counted
    qint32 Source = 0;
    qint32 Reports = 0;  // how many of its reports the sources hold
    quint16 Tag = 0;     // what the caller noted of its last report
  };

  // The member's key: its kind (TID or domain) and its target as the report names it.
  static QByteArray KeyOf(const TTarget& Target);

  // Notes Report as its member's last so far, with Tag: a small number of the caller's (which
  // kind of scan made the report, say).
  void Add(const TReadReport& Report, quint16 Tag = 0);
  // The member of Key; null when it has no report.
  const TMember* Find(const QByteArray& Key) const;
  qsizetype Size() const { return static_cast<qsizetype>(FEntries.size()); }
  // Calls Each with every member's key and places, in the order of the keys' bytes.
  void ForEachInKeyOrder(const std::function<void(QByteArrayView Key, const TMember&)>& Each) const;
  // Every member's place in the index, in the order of the keys' bytes (4 bytes a member), for
  // a walk beside another index; Key and At read a place.
  std::vector<quint32> KeyOrder() const;
  QByteArrayView Key(quint32 Place) const { return KeyAt(FEntries[Place]); }
  const TMember& At(quint32 Place) const { return FEntries[Place].Member; }

 private:
  struct TEntry {
    quint32 KeyStart;
    quint32 KeyLength;
    TMember Member;
  };
  QByteArrayView KeyAt(const TEntry& Entry) const;
  // The slot of Key in FSlots: the one that holds it, or the empty one where it would go.
  size_t SlotOf(QByteArrayView Key) const;
  void Grow();

  QByteArray FKeys;              // every key, one after another
  std::vector<TEntry> FEntries;  // in the order their members first came
  std::vector<quint32> FSlots;   // open addressing: an entry's place + 1, 0 for an empty slot
};

// The state of a report read (its "state"), Reports being how many reports of its member the
// files hold: one to be scanned again is failed once the member has had MostTries, in its file
// or across them, unless it met no server ("end.host").
TReportState StateOf(const TReadReport& Report, int Reports = 1);

// Reads every source of Reader once to index its members, then gives Each every member's last
// report (read again from its place) and how many reports of it the sources hold, in the order
// of the members' keys; a member whose last report cannot be read again is passed over, named.
// Returns the index, for what the caller asks of it afterwards.
TMemberIndex ForEachLastReport(
    TReportReader& Reader, const std::function<void(const TReadReport& Last, int Reports)>& Each);
