#pragma once

#include <QByteArray>
#include <QString>

#include "cli/ReportFormat.h"

// Where the reports of a run go: standard output, or a file they are appended to. Every report
// goes out whole, in one write of its own, unbuffered, so that a run cut short leaves at most
// its last report cut, never one report inside another. The one owner of the file's descriptor.
class TReportOutput {
 public:
  enum TResult {
    Written,
    Closed,  // standard output was closed by its reader (or never open): nobody reads on
    Failed,  // the file cannot take it (a full disk, say); Error() says why
  };

  // Standard output; a format's head goes before the first report unless the output is a file
  // that holds something already (a run appended with >>).
  explicit TReportOutput(const TReportFormat* Format = nullptr);
  // Appends to File, made when missing, and holds an exclusive lock on it (flock) for as long
  // as it lives, so that two runs never write into one file. Ok() tells whether it could be
  // opened for writing and locked; Busy() that another run holds the lock.
  //
  // A file whose end was cut (a full disk, a kill) is mended as its Format says before
  // anything is appended: a cut report is moved to File.cut (CutBytes() tells how much), so
  // that the file holds whole reports only, or the next report is put on a line of its own.
  // A file that is empty then gets the format's head before its first report.
  TReportOutput(const QString& File, const TReportFormat& Format);
  ~TReportOutput();
  TReportOutput(const TReportOutput&) = delete;
  TReportOutput& operator=(const TReportOutput&) = delete;

  bool Ok() const { return FDescriptor >= 0; }
  bool Busy() const { return FBusy; }
  qint64 CutBytes() const { return FCutBytes; }
  QString Error() const { return FError; }
  // Reports shown on a terminal have control characters of page text replaced (U+FFFD), so
  // that a page cannot send commands to the terminal; anywhere else they go out as they are.
  bool IsTerminal() const { return FTerminal; }
  TResult Write(const QByteArray& Report);

 private:
  void Fail(int Error);
  // Mends a file cut at its end as Format says; false when it cannot be mended.
  bool RepairCut(const TReportFormat& Format, const QString& File);
  // Moves the bytes from Start to the file's end into CutFile; false when they stay.
  bool MoveCutLine(off_t Start, off_t Size, const QString& CutFile);

  int FDescriptor = -1;
  bool FOwned = false;
  bool FTerminal = false;
  bool FBusy = false;
  qint64 FCutBytes = 0;
  QByteArray FHead;  // written before the next report, once
  QString FError;
};

// Report text with every control character but tab, CR and LF replaced by U+FFFD.
QByteArray ForTerminal(const QByteArray& Report);
// Text with every control character replaced by U+FFFD: what a line of the program's own may
// show of page text or of a target as the list gave it.
QString Printable(QString Text);
