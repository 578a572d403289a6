// sentavi-scan's command line: its options, each read by a row of one table, and the names of
// the check items and scan kinds on it.
#include "cli/ScanOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "net/BuildSettings.h"
#include "text/ExString.h"

namespace {

constexpr std::array<const char*, ScanKinds.size()> KindNames = {"simple", "standard", "detailed"};

// A day between two targets is as long as any list needs.
constexpr int LongestPauseMs = 24 * 60 * 60 * 1000;

// Names are taken in any letter case, as a shell user types them.
bool SameName(QStringView Typed, QStringView Name) {
  return Typed.compare(Name, Qt::CaseInsensitive) == 0;
}

std::optional<TCheckItem> ItemNamed(const QString& Name) {
  for (const TSection& Section : CheckItems) {
    if (SameName(Name, Section.OptionName) || SameName(Name, Section.Caption))
      return Section.CheckItem;
  }
  return std::nullopt;
}

// The check items' names on the command line, in the window's order, the last one after
// LastSeparator: "home, intro, diary, photo or board".
QString ItemNameList(const QString& LastSeparator) {
  QStringList Names;
  for (const TSection& Section : CheckItems) Names << Section.OptionName.toString();
  const QString Last = Names.takeLast();
  return Names.isEmpty() ? Last : Names.join(QStringLiteral(", ")) + LastSeparator + Last;
}

const TScanKind* KindNamed(const QString& Name) {
  for (const TScanKind& Kind : ScanKinds) {
    if (SameName(Name, QString::fromLatin1(KindNames[Kind.Index])) || SameName(Name, Kind.Name))
      return &Kind;
  }
  return nullptr;
}

// A whole number from First to Last, written in plain digits.
std::optional<int> NumberIn(const QString& Text, int First, int Last) {
  static const QRegularExpression Digits(QStringLiteral("^[0-9]{1,10}$"));
  if (!Digits.match(Text).hasMatch()) return std::nullopt;
  bool Ok = false;
  const qlonglong Value = Text.toLongLong(&Ok);
  if (!Ok || Value < First || Value > Last) return std::nullopt;
  return static_cast<int>(Value);
}

// HOST or HOST:PORT as it goes between "http://" and a path: a name or an IPv4 address, and
// nothing that could carry a user, a path or a query.
bool IsHostAndPort(const QString& Text) {
  static const QRegularExpression Form(
      QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,251}[A-Za-z0-9])?(:([0-9]{1,5}))?$"));
  const QRegularExpressionMatch Match = Form.match(Text);
  if (!Match.hasMatch()) return false;
  return !Match.hasCaptured(3) || NumberIn(Match.captured(3), 1, 65535).has_value();
}

// One option of the command line and how its value is read into the options. Read gets the
// value (the default when the option was not given) and returns what is wrong with it, one
// line, or nothing.
struct TOptionRow {
  QStringList Names;
  QString Description;
  QString ValueName = {};  // empty: a flag
  QString Default = {};
  QString (*Read)(const QString& Value, bool Given, TScanOptions& Options);
};

QString ReadHost(const QString& Name, const QString& Value, bool Given, QString& Host) {
  if (!Given) return {};
  if (!IsHostAndPort(Value))
    return QStringLiteral("--%1 takes HOST or HOST:PORT, not '%2'").arg(Name, Value);
  Host = Value;
  return {};
}

QString ReadItems(const QString& List, bool Given, TScanOptions& Options) {
  if (!Given) return {};
  Options.Items.fill(false);
  for (const QString& Name : List.split(u',', Qt::SkipEmptyParts)) {
    const std::optional<TCheckItem> Item = ItemNamed(Name.trimmed());
    if (!Item)
      return QStringLiteral("unknown item '%1': %2")
          .arg(Name.trimmed(), ItemNameList(QStringLiteral(" or ")));
    Options.Items[*Item] = true;
  }
  // A scan that looks at nothing would say nothing was found; as the window, it does not start.
  if (std::find(Options.Items.begin(), Options.Items.end(), true) == Options.Items.end())
    return QStringLiteral("--items names no section: tick at least one of ") +
           ItemNameList(QStringLiteral(" or "));
  return {};
}

QString ReadShard(const QString& Value, bool Given, TScanOptions& Options) {
  if (!Given) return {};
  static const QRegularExpression ShardForm(QStringLiteral("^([0-9]+)/([0-9]+)$"));
  const QRegularExpressionMatch Match = ShardForm.match(Value);
  const std::optional<int> Count =
      Match.hasMatch() ? NumberIn(Match.captured(2), 1, 1000000) : std::nullopt;
  const std::optional<int> Index =
      Count ? NumberIn(Match.captured(1), 0, *Count - 1) : std::nullopt;
  if (!Index) return QStringLiteral("--shard takes K/N with 0 <= K < N, not '%1'").arg(Value);
  Options.Shard = {*Index, *Count};
  return {};
}

// "a, b or c".
QString OneOf(QStringList Names) {
  const QString Last = Names.takeLast();
  return Names.isEmpty() ? Last : Names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + Last;
}

// The names of the formats that Has (all of them without it): "text, jsonl or csv".
QString FormatNames(bool (*Has)(const TReportFormat&) = nullptr) {
  QStringList Names;
  for (const TReportFormat* Format : ReportFormats()) {
    if (Has == nullptr || Has(*Format)) Names << Format->Name.toString();
  }
  return OneOf(Names);
}

bool Resumable(const TReportFormat& Format) { return Format.ReadBack != nullptr; }

// What --format says: each format's name and what it writes.
QString FormatHelp() {
  QStringList Formats;
  for (const TReportFormat* Format : ReportFormats())
    Formats << QStringLiteral("%1 (%2)").arg(Format->Name, Format->Help);
  return QStringLiteral("%1; %2 unless given.").arg(OneOf(Formats), TScanOptions().Format->Name);
}

// A number of milliseconds from 0 to a day, read into Field.
QString ReadMilliseconds(const QString& Name, const QString& Value, int& Field) {
  const std::optional<int> Ms = NumberIn(Value, 0, LongestPauseMs);
  if (!Ms)
    return QStringLiteral("--%1 takes milliseconds from 0 to %2, not '%3'")
        .arg(Name)
        .arg(LongestPauseMs)
        .arg(Value);
  Field = *Ms;
  return {};
}

const std::vector<TOptionRow>& OptionRows() {
  static const std::vector<TOptionRow> Rows = {
      {{"domain"},
       "The targets are personal domains.",
       {},
       {},
       [](const QString&, bool Given, TScanOptions& O) {
         O.ByDomain = Given;
         return QString();
       }},
      {{"kind"},
       "simple, standard or detailed (간단, 표준, 상세); standard unless given.",
       "KIND",
       "standard",
       [](const QString& Value, bool, TScanOptions& O) {
         O.Kind = KindNamed(Value);
         if (O.Kind != nullptr) return QString();
         return QStringLiteral("unknown scan kind '%1': simple, standard or detailed").arg(Value);
       }},
      {{"items"},
       QStringLiteral("The sections to look at, separated by commas, of %1; all unless given.")
           .arg(ItemNameList(QStringLiteral(", "))),
       "LIST",
       {},
       ReadItems},
      {{"transfers"},
       "Pages fetched at once by the whole run, 1 to 6 for each member scanned at once; 6 "
       "unless given. One member's scan fetches at most 6 of them.",
       "N",
       "6",
       [](const QString& Value, bool, TScanOptions& O) {
         const std::optional<int> Transfers =
             NumberIn(Value, 1, MostTransfersOfAMember * MostMembersAtOnce);
         if (!Transfers)
           return QStringLiteral("--transfers takes 1 to %1, not '%2'")
               .arg(MostTransfersOfAMember * MostMembersAtOnce)
               .arg(Value);
         O.Transfers = *Transfers;
         return QString();
       }},
      {{"members-at-once"},
       "Members scanned at once, side by side in this one process, 1 to 16; 1 unless given. "
       "They share the --transfers; their reports keep the list's order.",
       "M",
       "1",
       [](const QString& Value, bool, TScanOptions& O) {
         const std::optional<int> Members = NumberIn(Value, 1, MostMembersAtOnce);
         if (!Members)
           return QStringLiteral("--members-at-once takes 1 to %1, not '%2'")
               .arg(MostMembersAtOnce)
               .arg(Value);
         O.MembersAtOnce = *Members;
         return QString();
       }},
      {{"main-site"},
       QStringLiteral("The service's main site, which turns a domain into a TID (%1 unless given).")
           .arg(QStringLiteral(SENTAVI_MAIN_SITE_HOST)),
       "HOST[:PORT]",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         return ReadHost(QStringLiteral("main-site"), Value, Given, O.Hosts.MainSite);
       }},
      {{"minihome"},
       QStringLiteral("The host of the mini-homepages (%1 unless given).")
           .arg(QStringLiteral(SENTAVI_MINIHOME_HOST)),
       "HOST[:PORT]",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         return ReadHost(QStringLiteral("minihome"), Value, Given, O.Hosts.MiniHome);
       }},
      {{"pause"},
       "Milliseconds to wait between the starts of two targets.",
       "MS",
       "0",
       [](const QString& Value, bool, TScanOptions& O) {
         return ReadMilliseconds(QStringLiteral("pause"), Value, O.PauseMs);
       }},
      {{"retry-pause"},
       "Milliseconds to wait before trying a target that met no server again, doubled at each "
       "of its 3 new tries; 5000 unless given.",
       "MS",
       "5000",
       [](const QString& Value, bool, TScanOptions& O) {
         return ReadMilliseconds(QStringLiteral("retry-pause"), Value, O.RetryPauseMs);
       }},
      {{"format"},
       FormatHelp(),
       "FORMAT",
       TScanOptions().Format->Name.toString(),
       [](const QString& Value, bool Given, TScanOptions& O) {
         O.FormatGiven = Given;
         O.Format = ReportFormatNamed(Value.toLower());
         if (O.Format != nullptr) return QString();
         return QStringLiteral("unknown format '%1': %2").arg(Value, FormatNames());
       }},
      {{"output"},
       "Append the reports to FILE instead of writing them to standard output; one run at a "
       "time writes to a file.",
       "FILE",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         if (!Given) return QString();
         O.OutputFile = Value;
         return Value.isEmpty() ? QStringLiteral("--output takes a file name") : QString();
       }},
      {{"resume"},
       QStringLiteral("Skip the targets that the file of --output (%1) already reports as "
                      "final or failed with this kind and these items; scan those to retry.")
           .arg(FormatNames(Resumable)),
       {},
       {},
       [](const QString&, bool Given, TScanOptions& O) {
         O.Resume = Given;
         return QString();
       }},
      {{"resume-any-scan"},
       "With --resume, a report scanned to its end counts whatever kind and items it was made "
       "with.",
       {},
       {},
       [](const QString&, bool Given, TScanOptions& O) {
         O.ResumeAnyScan = Given;
         return QString();
       }},
      {{"shard"},
       "Keep only the targets at places K, K + N, K + 2N, ... of the list (counted from 0), so "
       "that N runs share one list.",
       "K/N",
       {},
       ReadShard},
      {{"input"},
       "Read the list from FILE (\"-\": standard input), one target per line, in place of "
       "TARGETs; a list in a file has a known length, so the progress shows how much is left.",
       "FILE",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         if (!Given) return QString();
         O.InputFile = Value;
         return Value.isEmpty() ? QStringLiteral(
                                      "--input takes a file name, or - for standard "
                                      "input")
                                : QString();
       }},
      {{"progress-interval"},
       "Where standard error is no terminal, a line of progress every S seconds (0: none); 60 "
       "unless given.",
       "S",
       "60",
       [](const QString& Value, bool, TScanOptions& O) {
         const std::optional<int> Seconds = NumberIn(Value, 0, LongestPauseMs / 1000);
         if (!Seconds)
           return QStringLiteral("--progress-interval takes seconds from 0 to %1, not '%2'")
               .arg(LongestPauseMs / 1000)
               .arg(Value);
         O.ProgressIntervalS = *Seconds;
         return QString();
       }},
      {{"quiet"},
       "No progress on standard error, and no summary at the end.",
       {},
       {},
       [](const QString&, bool Given, TScanOptions& O) {
         O.Quiet = Given;
         return QString();
       }},
      {{"merge"},
       "Scan nothing: the last report of each member in the jsonl files given as TARGETs, into "
       "OUT; the members still to scan again are listed in OUT.to-retry, those failed for good "
       "in OUT.failed (with --input, a member of the list without a report is to scan).",
       "OUT",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         if (!Given) return QString();
         O.MergeInto = Value;
         return Value.isEmpty() ? QStringLiteral("--merge takes a file name") : QString();
       }},
      {{"compare"},
       "Scan nothing: compare the jsonl reports of OLD with those of the one file given as "
       "TARGET, member by member.",
       "OLD",
       {},
       [](const QString& Value, bool Given, TScanOptions& O) {
         if (!Given) return QString();
         O.CompareWith = Value;
         return Value.isEmpty() ? QStringLiteral("--compare takes a file name") : QString();
       }},
      {{"summary"},
       "Scan nothing: sum up the jsonl reports of the files given as TARGET (merged reports, or "
       "the files of several shards), each member by its last report: members by outcome and "
       "verdict, and each tracker service with the members that run it, by section. With "
       "--compare OLD, also the members that started and stopped running each since OLD. "
       "Written to standard output as text, jsonl or html (one page).",
       {},
       {},
       [](const QString&, bool Given, TScanOptions& O) {
         O.Summary = Given;
         return QString();
       }},
  };
  return Rows;
}

bool Summed(const TReportFormat& Format) { return Format.Summary != nullptr; }

// What --summary goes with: files of reports, and standard output.
QString CheckSummary(const TScanOptions& Options) {
  if (Options.Targets.isEmpty() || Options.Targets.contains(QStringLiteral("-")))
    return QStringLiteral("--summary takes files of reports: --summary FILE...");
  if (!Summed(*Options.Format))
    return QStringLiteral("--summary writes no %1: --format %2")
        .arg(Options.Format->Name, FormatNames(Summed));
  if (!Options.OutputFile.isEmpty() || Options.Resume)
    return QStringLiteral("--summary writes to standard output: --summary FILE... > SUMMARY");
  if (!Options.MergeInto.isEmpty() || !Options.InputFile.isEmpty())
    return QStringLiteral("--summary goes with neither --merge nor --input: --summary FILE...");
  return {};
}

// What no single option can tell.
QString CheckTogether(const TScanOptions& Options) {
  for (const QString& Target : Options.Targets) {
    if (TrimControls(Target).isEmpty())
      return QStringLiteral(
          "an empty TARGET: give a TID (or a domain with --domain), or - for "
          "the lines of standard input");
  }
  if (Options.Summary) return CheckSummary(Options);
  // A format of summaries alone writes no report of a scan, a merge or a comparison.
  if (Options.Format->Report == nullptr)
    return QStringLiteral(
               "--format %1 writes a survey's summary only: --summary FILE... --format %1")
        .arg(Options.Format->Name);
  if (!Options.MergeInto.isEmpty()) {
    if (!Options.CompareWith.isEmpty())
      return QStringLiteral("--merge and --compare do not go together");
    if (Options.Targets.isEmpty() || Options.Targets.contains(QStringLiteral("-")))
      return QStringLiteral("--merge OUT takes the files of reports to merge: --merge OUT FILE...");
    if (Options.FormatGiven && Options.Format != &JsonlFormat)
      return QStringLiteral("--merge reads and writes jsonl reports only: --format jsonl");
    return {};
  }
  if (!Options.InputFile.isEmpty() && !Options.Targets.isEmpty())
    return QStringLiteral("--input takes the place of TARGETs: give one or the other");
  if (!Options.CompareWith.isEmpty()) {
    if (Options.Targets.size() != 1 || Options.Targets[0] == QStringLiteral("-"))
      return QStringLiteral("--compare OLD takes one file of new reports: --compare OLD NEW");
    if (Options.Format->Comparison == nullptr)
      return QStringLiteral("--compare writes no %1: --format %2")
          .arg(Options.Format->Name,
               FormatNames([](const TReportFormat& F) { return F.Comparison != nullptr; }));
    return {};
  }
  // Only a file that is read back tells which reports came to their end.
  if (Options.Resume && (Options.OutputFile.isEmpty() || Options.Format->ReadBack == nullptr))
    return QStringLiteral("--resume needs --output FILE and --format %1")
        .arg(FormatNames(Resumable));
  if (Options.ResumeAnyScan && !Options.Resume)
    return QStringLiteral("--resume-any-scan goes with --resume");
  if (Options.Transfers > MostTransfersOfAMember * Options.MembersAtOnce)
    return QStringLiteral("--transfers takes 1 to %1 with --members-at-once %2, not %3")
        .arg(MostTransfersOfAMember * Options.MembersAtOnce)
        .arg(Options.MembersAtOnce)
        .arg(Options.Transfers);
  return {};
}

}  // namespace

const char* const ExitStatusHelp =
    "Exit status (for a list, the highest of its targets'):\n"
    "  0    every target scanned to its end, nothing found\n"
    "  1    something found, every scan complete\n"
    "  2    some scan incomplete (a page the server answered with an error, a post not\n"
    "       examined): findings possible\n"
    "  3    some target not scanned for good (invalid, blocked, or failed: still to scan\n"
    "       again after 3 tries)\n"
    "  64   the command line is wrong; nothing is asked\n"
    "  65   a file of reports holds no usable report\n"
    "  66   a file to read cannot be read\n"
    "  73   the output file cannot be written, or another run writes to it; nothing is asked\n"
    "  74   a report could not be written whole (a full disk, say)\n"
    "  75   try again later: the run stopped after an outage, or some target is to scan\n"
    "       again (no server, a server's error, a page without an answer, stopped);\n"
    "       --resume scans them\n"
    "  130  stopped by Ctrl+C (SIGINT); 143 by SIGTERM\n"
    "  141  standard output was closed by its reader\n"
    "With --merge: 0 every member final or failed, 75 some to scan again.\n"
    "With --compare: 0 nothing changed, 1 something changed, 2 nothing changed among the\n"
    "members compared but some not comparable (scanned incompletely on either side).\n"
    "With --summary: 0 once the summary is written.\n"
    "At the end of a run, a line on standard error counts the targets by status (not with\n"
    "--quiet).\n";

QString ItemOptionName(TCheckItem Item) { return SectionOf(Item).OptionName.toString(); }

QString KindOptionName(const TScanKind& Kind) { return QString::fromLatin1(KindNames[Kind.Index]); }

TParsedCommandLine ParseCommandLine(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(QStringLiteral(
      "Scans mini-homepages for visitor trackers, as the Sentavi window does, and writes one "
      "report per target."));
  Parser.addPositionalArgument(
      QStringLiteral("TARGET"),
      QStringLiteral("TIDs (or personal domains with --domain); none or \"-\": one per line on "
                     "standard input, each scanned as it comes, blank lines and lines starting "
                     "with # skipped."),
      QStringLiteral("[TARGET...]"));
  std::vector<QCommandLineOption> Options;
  for (const TOptionRow& Row : OptionRows()) {
    Options.emplace_back(Row.Names, Row.Description, Row.ValueName, Row.Default);
    Parser.addOption(Options.back());
  }
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Version = Parser.addVersionOption();

  TParsedCommandLine Parsed;
  Parsed.HelpText = Parser.helpText() + QStringLiteral("\n") + QString::fromUtf8(ExitStatusHelp);
  if (!Parser.parse(Arguments)) {
    Parsed.Error = Parser.errorText();
    return Parsed;
  }
  // --help-all is the toolkit's own, listed beside --help: it gets the same help.
  Parsed.Help = Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all"));
  Parsed.Version = !Parsed.Help && Parser.isSet(Version);
  if (Parsed.Help || Parsed.Version) return Parsed;

  TScanOptions Scan;
  Scan.Targets = Parser.positionalArguments();
  for (size_t I = 0; I < Options.size(); ++I) {
    Parsed.Error = OptionRows()[I].Read(Parser.value(Options[I]), Parser.isSet(Options[I]), Scan);
    if (!Parsed.Error.isEmpty()) return Parsed;
  }
  Parsed.Error = CheckTogether(Scan);
  if (Parsed.Error.isEmpty()) Parsed.Options = std::move(Scan);
  return Parsed;
}
