// sentavi-scan: the scan of the Sentavi window from the command line, one report per target.
// See packaging/sentavi-scan.1 for its options and exit statuses.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "cli/CommandLineScan.h"
#include "cli/InterruptSignal.h"
#include "cli/ScanOptions.h"
#include "cli/ScanReport.h"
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
  if (!Curl.Ok()) {
    PrintError(QStringLiteral("libcurl could not be set up"));
    return 1;
  }

  // The output is opened before any target is read or asked for: a run that could not keep
  // its reports does not start.
  std::unique_ptr<TReportOutput> Output;
  if (Options.OutputFile.isEmpty()) {
    if (!OutputOpen) return esOutputClosed;
    Output = std::make_unique<TReportOutput>();
  } else {
    Output = std::make_unique<TReportOutput>(Options.OutputFile);
    if (!Output->Ok()) {
      PrintError(QStringLiteral("cannot write to %1: %2").arg(Options.OutputFile, Output->Error()));
      return esCannotCreate;
    }
  }

  // The handler comes first: a Ctrl+C while the list is read stops the run before its first
  // target, and a second one ends it at once.
  TInterruptSignal Interrupt;
  QFile Input;
  if (!Input.open(stdin, QIODevice::ReadOnly)) {
    PrintError(QStringLiteral("cannot read standard input"));
    return 1;
  }
  std::vector<TTarget> Targets = RunTargets(Options, Input);
  if (Options.Resume) {
    QFile Reports(Options.OutputFile);
    if (Reports.open(QIODevice::ReadOnly)) {
      const QSet<QString> Reported = ReportedTargets(Reports);
      std::erase_if(Targets, [&Reported](const TTarget& Target) {
        return Reported.contains(TargetKey(Target));
      });
    }
  }

  TProgressLine Progress(!Options.Quiet && isatty(STDERR_FILENO) == 1);
  TCommandLineScan Scan(Options, *Output, Progress);
  QObject::connect(&Interrupt, &TInterruptSignal::Interrupted, &Scan, &TCommandLineScan::Interrupt);
  // A Ctrl+C that came while the list was read is handled before the first target.
  QCoreApplication::processEvents();
  const int Status = Scan.Run(Targets);
  if (Status == esOutputFailed)
    PrintError(QStringLiteral("cannot write to %1: %2")
                   .arg(Options.OutputFile.isEmpty() ? QStringLiteral("standard output")
                                                     : Options.OutputFile,
                        Scan.Error()));
  return Status;
}
