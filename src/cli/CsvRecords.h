#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>

// Records of comma-separated values as RFC 4180 has them, written and read back.

// One field as it goes into a record: quoted when it holds a quote, a comma, CR or LF (its
// quotes doubled), in UTF-8. A field that begins with =, +, -, @, a tab or CR, which a
// spreadsheet would take for a formula, gets a leading ' (and so does one that begins with ',
// so that UnguardedField gives back every field as it was).
QByteArray CsvField(const QString& Text);
// A field as CsvField wrote it, read back: its text, without the ' it was given.
QString UnguardedField(QByteArrayView Field);
// The fields (as CsvField writes them) joined into one record, ending in CR LF.
QByteArray CsvRecord(const QList<QByteArray>& Fields);

// One record as it was read.
struct TCsvRecord {
  QList<QByteArray> Fields;  // unquoted, as the file has them; each cut to MostFieldBytes
  qint64 Start = 0;          // where it starts in the file
  qint64 End = 0;            // where the next one starts
  bool Whole = false;        // it ended in a line break, outside quotes
};

// Reads the records of a file one after another from where it stands: a line break inside quotes is
// part of its field, CR LF and LF alike end a record. What it keeps is bounded whatever the file
// holds: MostFields fields of MostFieldBytes each, the rest of a record passed over.
class TCsvRecords {
 public:
  explicit TCsvRecords(QIODevice& File) : FFile(File), FOffset(File.pos()) {}
  TCsvRecords(const TCsvRecords&) = delete;
  TCsvRecords& operator=(const TCsvRecords&) = delete;

  // The next record; false at the file's end, or when it cannot be read (Failed()).
  bool Next(TCsvRecord& Record);
  bool Failed() const { return FFailed; }

  static constexpr int MostFields = 64;
  static constexpr qsizetype MostFieldBytes = 4096;

 private:
  // The next byte, or -1 at the end; Peek leaves it to be read.
  int Get();
  int Peek();
  // Takes the bytes up to the next one that means something (inside Quoted ones a quote,
  // outside a quote, a comma, CR or LF) into Field, as far as the buffer holds them.
  void TakeText(QByteArray& Field, bool Quoted);

  QIODevice& FFile;
  qint64 FOffset;  // of the next byte in the file
  char FBuffer[65536];
  qint64 FFilled = 0;
  qint64 FUsed = 0;
  bool FEnded = false;
  bool FFailed = false;
};
