// sentavi-scan: the scan of the Sentavi window from the command line, one report per target.
// See packaging/sentavi-scan.1 for its options and exit statuses.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>

#include "cli/CommandLineScan.h"
#include "cli/InterruptSignal.h"
#include "cli/ReportComparison.h"
#include "cli/ResumeFile.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"
#include "cli/SummaryRun.h"
#include "cli/TargetList.h"
#include "net/HttpClient.h"

namespace {

void PrintError(const QString& Message) {
  std::fprintf(stderr, "sentavi-scan: %s\n", Message.toLocal8Bit().constData());
}

// A standard descriptor that was closed is opened on /dev/null, so that no file this program
// opens takes its number (a report would otherwise go where standard output was). Tells
// whether standard output was open.
bool KeepStandardDescriptors() {
  bool OutputOpen = true;
  for (const int Descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(Descriptor, F_GETFD) != -1) continue;
    if (Descriptor == STDOUT_FILENO) OutputOpen = false;
    const int Null = open("/dev/null", Descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (Null >= 0 && Null != Descriptor) {
      dup2(Null, Descriptor);
      close(Null);
    }
  }
  return OutputOpen;
}

// --compare: the members of two files of reports side by side.
int CompareReports(const TScanOptions& Options) {
  std::map<QString, TMemberState> Sets[2];
  const QString Files[2] = {Options.CompareWith, Options.Targets[0]};
  for (int I = 0; I < 2; ++I) {
    QFile Reports(Files[I]);
    if (!Reports.open(QIODevice::ReadOnly)) {
      PrintError(QStringLiteral("cannot read %1: %2").arg(Files[I], Reports.errorString()));
      return esNoInput;
    }
    Sets[I] = MembersOf(Reports);
  }
  const std::vector<TMemberChange> Changes = CompareMembers(Sets[0], Sets[1]);
  TReportOutput Output;
  const QByteArray Text = Options.Format->Comparison(Changes);
  if (const TReportOutput::TResult Written = Output.Write(Text); Written != TReportOutput::Written)
    return Written == TReportOutput::Closed ? esOutputClosed : esOutputFailed;
  const bool Changed = std::any_of(Changes.begin(), Changes.end(), [](const TMemberChange& C) {
    return C.Kind != TMemberChange::Unchanged;
  });
  return Changed ? 1 : 0;
}

// Where the reports go, opened (and locked) before any target is read or asked for: a run
// that could not keep its reports does not start. Null, with Status set, when it cannot.
std::unique_ptr<TReportOutput> OpenOutput(const TScanOptions& Options, bool OutputOpen,
                                          int& Status) {
  if (Options.OutputFile.isEmpty()) {
    Status = esOutputClosed;
    if (!OutputOpen) return nullptr;
    return std::make_unique<TReportOutput>(Options.Format);
  }
  auto Output = std::make_unique<TReportOutput>(Options.OutputFile, *Options.Format);
  if (!Output->Ok()) {
    PrintError(QStringLiteral("cannot write to %1: %2").arg(Options.OutputFile, Output->Error()));
    Status = esCannotCreate;
    return nullptr;
  }
  if (Output->CutBytes() > 0)
    PrintError(
        QStringLiteral("%1: its last line was cut (%2 bytes, no whole report): moved to %1.cut")
            .arg(Options.OutputFile)
            .arg(Output->CutBytes()));
  return Output;
}

// The list read and scanned as it comes, each target once.
int ScanList(const TScanOptions& Options, TReportOutput& Output) {
  // The handler comes first: a Ctrl+C while the list is awaited stops the run before its
  // next target, and a second one ends it at once.
  TInterruptSignal Interrupt;
  TSeenTargets Seen;
  if (Options.Resume) {
    QFile Reports(Options.OutputFile);
    if (Reports.open(QIODevice::ReadOnly)) ReadReportedTargets(Reports, Options, Seen);
  }
  TProgressLine Progress(!Options.Quiet && isatty(STDERR_FILENO) == 1);
  TCommandLineScan Scan(Options, Output, Progress);
  QObject::connect(&Interrupt, &TInterruptSignal::Interrupted, &Scan, &TCommandLineScan::Interrupt);
  TTargetStream Targets(Options, [&Scan](char* Buffer, qint64 Size) -> qint64 {
    if (!Scan.WaitForInput(STDIN_FILENO)) return -1;
    ssize_t Read;
    do {
      Read = read(STDIN_FILENO, Buffer, static_cast<size_t>(Size));
    } while (Read < 0 && errno == EINTR);
    return Read;
  });
  // A Ctrl+C that came while the output was opened is handled before the first target.
  QCoreApplication::processEvents();
  const int Status = Scan.Run([&Targets] { return Targets.Next(); }, Targets.Total(), &Seen);
  if (Status == esOutputFailed)
    PrintError(QStringLiteral("cannot write to %1: %2")
                   .arg(Options.OutputFile.isEmpty() ? QStringLiteral("standard output")
                                                     : Options.OutputFile,
                        Scan.Error()));
  if (!Options.Quiet && Status != esOutputClosed) PrintError(SummaryLine(Scan.Summary()));
  return Status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool OutputOpen = KeepStandardDescriptors();
  // A reader that goes away shows as a failed write, which ends the run quietly.
  signal(SIGPIPE, SIG_IGN);
  const TCurlGlobal Curl;
  QCoreApplication Application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sentavi-scan"));
  QCoreApplication::setApplicationVersion(QStringLiteral(SENTAVI_VERSION));

  const TParsedCommandLine Parsed = ParseCommandLine(QCoreApplication::arguments());
  if (Parsed.Help || Parsed.Version) {
    const QString Text =
        Parsed.Help ? Parsed.HelpText : QStringLiteral("sentavi-scan %1\n").arg(SENTAVI_VERSION);
    std::fputs(Text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!Parsed.Options) {
    PrintError(Parsed.Error);
    std::fputs(Parsed.HelpText.toLocal8Bit().constData(), stderr);
    return esUsage;
  }
  const TScanOptions& Options = *Parsed.Options;
  if (Options.Summary) return SummarizeReports(Options);
  if (!Options.CompareWith.isEmpty()) return CompareReports(Options);
  if (!Curl.Ok()) {
    PrintError(QStringLiteral("libcurl could not be set up"));
    return 1;
  }
  int Status = 0;
  const std::unique_ptr<TReportOutput> Output = OpenOutput(Options, OutputOpen, Status);
  if (!Output) return Status;
  return ScanList(Options, *Output);
}
