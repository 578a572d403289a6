// Where sentavi-scan's reports go: standard output or a file, appended one report at a time.
#include "cli/ReportOutput.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

QString SystemError(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

}  // namespace

TReportOutput::TReportOutput(const TReportFormat* Format) : FDescriptor(STDOUT_FILENO) {
  if (fcntl(FDescriptor, F_GETFD) == -1) {
    FDescriptor = -1;
    FError = SystemError(errno);
    return;
  }
  FTerminal = isatty(FDescriptor) == 1;
  struct stat File = {};
  const bool Appended = fstat(FDescriptor, &File) == 0 && S_ISREG(File.st_mode) && File.st_size > 0;
  if (Format != nullptr && !Appended) FHead = Format->Head.toByteArray();
}

TReportOutput::TReportOutput(const QString& File, const TReportFormat& Format) : FOwned(true) {
  const QByteArray Path = QFile::encodeName(File);
  FDescriptor = open(Path.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (FDescriptor < 0) {
    FError = SystemError(errno);
    return;
  }
  // Taken before the file is looked at: the other run may be writing its last line.
  if (flock(FDescriptor, LOCK_EX | LOCK_NB) != 0) {
    FBusy = errno == EWOULDBLOCK;
    if (FBusy) {
      close(FDescriptor);
      FDescriptor = -1;
      FError = QStringLiteral("another run of sentavi-scan is writing to it");
      return;
    }
    {
      Fail(errno);
      return;
    }
  }
  FTerminal = isatty(FDescriptor) == 1;
  if (!RepairCut(Format, File)) return;
  if (lseek(FDescriptor, 0, SEEK_END) == 0) FHead = Format.Head.toByteArray();
}

bool TReportOutput::RepairCut(const TReportFormat& Format, const QString& File) {
  const off_t Size = lseek(FDescriptor, 0, SEEK_END);
  if (Size <= 0) return true;
  std::optional<TCutRepair> Repair;
  {
    QFile Reader;
    if (Reader.open(FDescriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
      Repair = Format.RepairCut(Reader);
    if (!Repair) {
      const QString Why = Reader.errorString();
      Fail(EIO);
      FError = QStringLiteral("cannot read it: %1").arg(Why);
      return false;
    }
  }
  if (Repair->Keep < Size) {
    if (!MoveCutLine(static_cast<off_t>(Repair->Keep), Size, File + QStringLiteral(".cut")))
      return false;
    FCutBytes = Size - Repair->Keep;
  }
  if (!Repair->Append.isEmpty() && Write(Repair->Append) != Written) {
    Fail(ENOSPC);
    return false;
  }
  return true;
}

bool TReportOutput::MoveCutLine(off_t Start, off_t Size, const QString& CutFile) {
  const int Cut =
      open(QFile::encodeName(CutFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (Cut < 0) {
    Fail(errno);
    FError = QStringLiteral("cannot keep its cut last line in %1: %2").arg(CutFile, FError);
    return false;
  }
  bool Kept = true;
  char Chunk[65536];
  for (off_t At = Start; Kept && At < Size;) {
    const ssize_t Read = pread(FDescriptor, Chunk,
                               static_cast<size_t>(std::min<off_t>(sizeof Chunk, Size - At)), At);
    Kept = Read > 0;
    for (ssize_t Done = 0; Kept && Done < Read;) {
      const ssize_t Count = write(Cut, Chunk + Done, static_cast<size_t>(Read - Done));
      if (Count < 0 && errno == EINTR) continue;
      Kept = Count > 0;
      Done += Count;
    }
    At += Read;
  }
  // Each cut line on a line of its own in the file that keeps them.
  Kept = Kept && write(Cut, "\n", 1) == 1 && fsync(Cut) == 0;
  const int Error = errno;
  close(Cut);
  if (!Kept || ftruncate(FDescriptor, Start) != 0) {
    Fail(Kept ? errno : Error);
    FError = QStringLiteral("cannot drop its cut last line: %1").arg(FError);
    return false;
  }
  return true;
}

void TReportOutput::Fail(int Error) {
  FError = SystemError(Error);
  if (FDescriptor >= 0) close(FDescriptor);
  FDescriptor = -1;
}

TReportOutput::~TReportOutput() {
  if (FOwned && FDescriptor >= 0) close(FDescriptor);
}

TReportOutput::TResult TReportOutput::Write(const QByteArray& Report) {
  if (FDescriptor < 0) return FOwned ? Failed : Closed;
  // The head goes out with the first report, in its write: a run that reports nothing leaves
  // a new file empty.
  const QByteArray Whole = FHead.isEmpty() ? Report : FHead + Report;
  const QByteArray Bytes = FTerminal ? ForTerminal(Whole) : Whole;
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Count = write(FDescriptor, Bytes.constData() + Done, Bytes.size() - Done);
    if (Count < 0 && errno == EINTR) continue;
    if (Count <= 0) {
      const int Error = Count < 0 ? errno : ENOSPC;
      if (!FOwned && (Error == EPIPE || Error == EBADF)) return Closed;
      FError = SystemError(Error);
      return Failed;
    }
    Done += Count;
  }
  FHead.clear();
  return Written;
}

QString Printable(QString Text) {
  for (QChar& C : Text) {
    if (C.category() == QChar::Other_Control) C = QChar::ReplacementCharacter;
  }
  return Text;
}

QByteArray ForTerminal(const QByteArray& Report) {
  QString Text = QString::fromUtf8(Report);
  for (QChar& C : Text) {
    if (C.category() == QChar::Other_Control && C != u'\t' && C != u'\r' && C != u'\n')
      C = QChar::ReplacementCharacter;
  }
  return Text.toUtf8();
}
