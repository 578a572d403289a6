// sentavi-scan: the scan of the Sentavi window from the command line, one report per target.
// See packaging/sentavi-scan.1 for its options and exit statuses.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/CommandLineScan.h"
#include "cli/InterruptSignal.h"
#include "cli/ReportComparison.h"
#include "cli/ReportMerge.h"
#include "cli/ReportReader.h"
#include "cli/ResumeFile.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"
#include "cli/SummaryRun.h"
#include "cli/TargetList.h"
#include "net/BuildSettings.h"
#include "net/HttpClient.h"

namespace {

void PrintError(const QString& Message) {
  std::fprintf(stderr, "sentavi-scan: %s\n", Printable(Message).toLocal8Bit().constData());
  std::fflush(stderr);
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

// Where a run's list comes from: the file of --input, or standard input. Closed with it.
class TListInput {
 public:
  explicit TListInput(const QString& File) {
    if (File.isEmpty() || File == QStringLiteral("-")) return;
    FDescriptor = open(QFile::encodeName(File).constData(), O_RDONLY | O_CLOEXEC);
    if (FDescriptor < 0) FError = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~TListInput() {
    if (FDescriptor != STDIN_FILENO && FDescriptor >= 0) close(FDescriptor);
  }
  TListInput(const TListInput&) = delete;
  TListInput& operator=(const TListInput&) = delete;

  int Descriptor() const { return FDescriptor; }
  QString Error() const { return FError; }

 private:
  int FDescriptor = STDIN_FILENO;
  QString FError;
};

// Whether two names are one file.
bool SameFile(const QString& A, const QString& B) {
  struct stat First = {};
  struct stat Second = {};
  return stat(QFile::encodeName(A).constData(), &First) == 0 &&
         stat(QFile::encodeName(B).constData(), &Second) == 0 && First.st_dev == Second.st_dev &&
         First.st_ino == Second.st_ino;
}

// --merge: the members of the files given, each by its last report, into one file.
int MergeFiles(const TScanOptions& Options) {
  for (const QString& File : Options.Targets) {
    if (SameFile(File, Options.MergeInto)) {
      PrintError(QStringLiteral("cannot merge into %1: it is one of the files to merge, which a "
                                "merge only reads")
                     .arg(File));
      return esUsage;
    }
  }
  TReportReader Reader;
  for (const QString& File : Options.Targets) {
    if (!Reader.AddFile(File)) return esNoInput;
  }
  TListInput Input(Options.InputFile);
  if (Input.Descriptor() < 0) {
    PrintError(QStringLiteral("cannot read %1: %2").arg(Options.InputFile, Input.Error()));
    return esNoInput;
  }
  std::optional<TTargetStream> Listed;
  TScanOptions ListOptions = Options;
  ListOptions.Targets.clear();
  ListOptions.Shard = {};
  if (!Options.InputFile.isEmpty())
    Listed.emplace(ListOptions, [Descriptor = Input.Descriptor()](char* Buffer, qint64 Size) {
      return ReadDescriptor(Descriptor, Buffer, Size);
    });
  TMergeCount Count;
  QString Error;
  const int Status = MergeReports(
      Reader, Options.MergeInto,
      Listed ? TNextTarget([&Listed] { return Listed->Next(); }) : TNextTarget(), Count, Error);
  if (!Error.isEmpty()) PrintError(Error);
  if (Status == 0 || Status == esTryAgain) {
    if (!Options.Quiet || Status == esTryAgain) PrintError(MergeLine(Options.MergeInto, Count));
  }
  return Status;
}

// --compare: the members of two files of reports side by side, written a member at a time.
int CompareReports(const TScanOptions& Options) {
  TReportReader Old;
  TReportReader New;
  if (!Old.AddFile(Options.CompareWith) || !New.AddFile(Options.Targets[0])) return esNoInput;
  TReportOutput Output;
  const TComparisonForm& Form = *Options.Format->Comparison;
  TReportOutput::TResult Written = TReportOutput::Written;
  const auto Write = [&](const QByteArray& Bytes) {
    if (Written == TReportOutput::Written && !Bytes.isEmpty()) Written = Output.Write(Bytes);
  };
  bool Usable = true;
  const TComparisonCounts Counts = CompareSurveys(
      Old, New,
      [&](const TSurveySetups& Setups) {
        for (const TReportReader* Reader : {&Old, &New}) {
          if (Usable && Reader->Status() != 0) {
            PrintError(Reader->NothingUsableLine());
            Usable = false;
          }
        }
        if (Usable) Write(Form.Head(Setups));
        return Usable;
      },
      [&](const TMemberChange& Change) { Write(Form.Member(Change)); });
  if (!Usable) return esDataError;
  Write(Form.End(Counts));
  if (Written != TReportOutput::Written)
    return Written == TReportOutput::Closed ? esOutputClosed : esOutputFailed;
  return ComparisonStatus(Counts);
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

// A host name that no server answers on the Internet, as the build's placeholders are.
bool IsPlaceholderHost(const QString& Host) {
  const QString Name = Host.section(u':', 0, 0).toLower();
  return Name.endsWith(QStringLiteral(".example")) || Name.endsWith(QStringLiteral(".invalid"));
}

// Said once, before anything is asked: a build that was given no hosts of the service asks
// placeholders, where the run would wait for servers that do not exist.
void SayPlaceholderHosts(const TServiceHosts& Hosts) {
  QStringList Placeholders;
  if (Hosts.MainSite == QStringLiteral(SENTAVI_MAIN_SITE_HOST) && IsPlaceholderHost(Hosts.MainSite))
    Placeholders << Hosts.MainSite;
  if (Hosts.MiniHome == QStringLiteral(SENTAVI_MINIHOME_HOST) && IsPlaceholderHost(Hosts.MiniHome))
    Placeholders << Hosts.MiniHome;
  if (Placeholders.isEmpty()) return;
  PrintError(QStringLiteral("%1 %2 this build's placeholder%3 for the service's hosts, which no "
                            "server answers: point the scanner at the service with --main-site "
                            "HOST[:PORT] and --minihome HOST[:PORT]")
                 .arg(Placeholders.join(QStringLiteral(" and ")),
                      Placeholders.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                      Placeholders.size() == 1 ? QString() : QStringLiteral("s")));
}

// What the output file already reports, for --resume and the tries; false, said, when a file
// to resume from holds no usable report.
bool ReadOutputFile(const TScanOptions& Options, TSeenTargets& Seen) {
  if (Options.OutputFile.isEmpty()) return true;
  QFile Reports(Options.OutputFile);
  if (!Reports.open(QIODevice::ReadOnly)) return true;
  const TReadBack Read =
      ReadReportedTargets(Reports, Options, Seen, Options.Resume, Options.OutputFile);
  if (!Options.Resume || Read.Reports > 0 || Read.PassedOver == 0) return true;
  PrintError(QStringLiteral("%1 holds no usable report to resume from (%2 passed over): give "
                            "--output a file of its own")
                 .arg(Options.OutputFile)
                 .arg(Read.PassedOver));
  return false;
}

// The list read and scanned as it comes, each target once.
int ScanList(const TScanOptions& Options, TReportOutput& Output, const TListInput& Input) {
  // The handler comes first: a Ctrl+C while the list is awaited stops the run before its
  // next target, and a second one ends it at once.
  TInterruptSignal Interrupt;
  TSeenTargets Seen;
  if (!ReadOutputFile(Options, Seen)) return esDataError;
  TProgressLine Progress(!Options.Quiet && isatty(STDERR_FILENO) == 1);
  TCommandLineScan Scan(Options, Output, Progress);
  QObject::connect(&Interrupt, &TInterruptSignal::Interrupted, &Scan, &TCommandLineScan::Interrupt);
  const int Descriptor = Input.Descriptor();
  TScanOptions ListOptions = Options;
  if (!Options.InputFile.isEmpty()) ListOptions.Targets = {QStringLiteral("-")};
  TTargetStream Targets(
      ListOptions,
      [&Scan, Descriptor](char* Buffer, qint64 Size) -> qint64 {
        if (!Scan.WaitForInput(Descriptor)) return -1;
        return ReadDescriptor(Descriptor, Buffer, Size);
      },
      CountTargets(Descriptor));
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

// A scan of the targets, or of the list.
int Scan(const TScanOptions& Options, bool OutputOpen) {
  TListInput Input(Options.InputFile);
  if (Input.Descriptor() < 0) {
    PrintError(QStringLiteral("cannot read %1: %2").arg(Options.InputFile, Input.Error()));
    return esNoInput;
  }
  int Status = 0;
  const std::unique_ptr<TReportOutput> Output = OpenOutput(Options, OutputOpen, Status);
  if (!Output) return Status;
  SayPlaceholderHosts(Options.Hosts);
  return ScanList(Options, *Output, Input);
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
        Parsed.Help
            ? Parsed.HelpText
            : QStringLiteral("sentavi-scan %1 (%2)\n").arg(SENTAVI_VERSION, SENTAVI_RELEASE_DATE);
    std::fputs(Text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!Parsed.Options) {
    // The fault stays in sight: the help is one option away, not printed after it.
    PrintError(Parsed.Error);
    std::fputs("Try 'sentavi-scan --help' for more information.\n", stderr);
    return esUsage;
  }
  const TScanOptions& Options = *Parsed.Options;
  if (Options.Summary) return SummarizeReports(Options);
  if (!Options.MergeInto.isEmpty()) return MergeFiles(Options);
  if (!Options.CompareWith.isEmpty()) return CompareReports(Options);
  if (!Curl.Ok()) {
    PrintError(QStringLiteral("libcurl could not be set up"));
    return 1;
  }
  return Scan(Options, OutputOpen);
}
