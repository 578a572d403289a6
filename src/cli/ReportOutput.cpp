#include "cli/ReportOutput.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cstring>

namespace {

QString SystemError(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

}  // namespace

TReportOutput::TReportOutput() : FDescriptor(STDOUT_FILENO) {
  if (fcntl(FDescriptor, F_GETFD) == -1) {
    FDescriptor = -1;
    FError = SystemError(errno);
    return;
  }
  FTerminal = isatty(FDescriptor) == 1;
}

TReportOutput::TReportOutput(const QString& File) : FOwned(true) {
  const QByteArray Path = QFile::encodeName(File);
  FDescriptor = open(Path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (FDescriptor < 0) {
    FError = SystemError(errno);
    return;
  }
  FTerminal = isatty(FDescriptor) == 1;
  const off_t Size = lseek(FDescriptor, 0, SEEK_END);
  if (Size <= 0) return;
  // The last byte is read through a descriptor of its own: this one only appends.
  const int Reader = open(Path.constData(), O_RDONLY | O_CLOEXEC);
  if (Reader < 0) return;
  char Last = '\n';
  const bool Read = pread(Reader, &Last, 1, Size - 1) == 1;
  close(Reader);
  if (Read && Last != '\n' && Write("\n") != Written) {
    close(FDescriptor);
    FDescriptor = -1;
  }
}

TReportOutput::~TReportOutput() {
  if (FOwned && FDescriptor >= 0) close(FDescriptor);
}

TReportOutput::TResult TReportOutput::Write(const QByteArray& Report) {
  if (FDescriptor < 0) return FOwned ? Failed : Closed;
  const QByteArray Bytes = FTerminal ? ForTerminal(Report) : Report;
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
  return Written;
}

QByteArray ForTerminal(const QByteArray& Report) {
  QString Text = QString::fromUtf8(Report);
  for (QChar& C : Text) {
    if (C.category() == QChar::Other_Control && C != u'\t' && C != u'\r' && C != u'\n')
      C = QChar::ReplacementCharacter;
  }
  return Text.toUtf8();
}
