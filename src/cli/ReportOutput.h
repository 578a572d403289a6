#pragma once

#include <QByteArray>
#include <QString>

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

  // Standard output.
  TReportOutput();
  // Appends to File, made when missing. Ok() tells whether it could be opened for writing.
  // A file whose last line was cut gets a line break first, so that the next report starts a
  // line of its own.
  explicit TReportOutput(const QString& File);
  ~TReportOutput();
  TReportOutput(const TReportOutput&) = delete;
  TReportOutput& operator=(const TReportOutput&) = delete;

  bool Ok() const { return FDescriptor >= 0; }
  QString Error() const { return FError; }
  // Reports shown on a terminal have control characters of page text replaced (U+FFFD), so
  // that a page cannot send commands to the terminal; anywhere else they go out as they are.
  bool IsTerminal() const { return FTerminal; }
  TResult Write(const QByteArray& Report);

 private:
  int FDescriptor = -1;
  bool FOwned = false;
  bool FTerminal = false;
  QString FError;
};

// Report text with every control character but tab, CR and LF replaced by U+FFFD.
QByteArray ForTerminal(const QByteArray& Report);
