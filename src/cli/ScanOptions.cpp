#include "cli/ScanOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>

#include "net/BuildSettings.h"

namespace {

constexpr std::array<const char*, CheckItems.size()> ItemNames = {"home", "intro", "diary", "photo",
                                                                  "board"};
constexpr std::array<const char*, ScanKinds.size()> KindNames = {"simple", "standard", "detailed"};

// A day between two targets is as long as any list needs.
constexpr int LongestPauseMs = 24 * 60 * 60 * 1000;

std::optional<TCheckItem> ItemNamed(const QString& Name) {
  for (const TCheckItemInfo& Info : CheckItems) {
    if (Name == QLatin1StringView(ItemNames[Info.Item]) || Name == Info.Caption) return Info.Item;
  }
  return std::nullopt;
}

const TScanKind* KindNamed(const QString& Name) {
  for (const TScanKind& Kind : ScanKinds) {
    if (Name == QLatin1StringView(KindNames[Kind.Index]) || Name == Kind.Name) return &Kind;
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

}  // namespace

QString ItemOptionName(TCheckItem Item) { return QString::fromLatin1(ItemNames[Item]); }

QString KindOptionName(const TScanKind& Kind) { return QString::fromLatin1(KindNames[Kind.Index]); }

TParsedCommandLine ParseCommandLine(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(QStringLiteral(
      "Scans mini-homepages for visitor trackers, as the Sentavi window does, and writes one "
      "report per target."));
  Parser.addPositionalArgument(
      QStringLiteral("TARGET"),
      QStringLiteral("TIDs (or personal domains with --domain); none or \"-\": one per line on "
                     "standard input, blank lines and lines starting with # skipped."),
      QStringLiteral("[TARGET...]"));
  const QCommandLineOption Domain(QStringLiteral("domain"),
                                  QStringLiteral("The targets are personal domains."));
  const QCommandLineOption Kind(
      QStringLiteral("kind"),
      QStringLiteral("simple, standard or detailed (간단, 표준, 상세); standard unless given."),
      QStringLiteral("KIND"), QStringLiteral("standard"));
  const QCommandLineOption Items(
      QStringLiteral("items"),
      QStringLiteral("The sections to look at, separated by commas, of home, intro, diary, photo, "
                     "board; all unless given."),
      QStringLiteral("LIST"));
  const QCommandLineOption Transfers(
      QStringLiteral("transfers"), QStringLiteral("Pages fetched at once, 1 to 6; 6 unless given."),
      QStringLiteral("N"), QStringLiteral("6"));
  const QCommandLineOption MainSite(
      QStringLiteral("main-site"),
      QStringLiteral("The service's main site, which turns a domain into a TID (%1 unless given).")
          .arg(QStringLiteral(SENTAVI_MAIN_SITE_HOST)),
      QStringLiteral("HOST[:PORT]"));
  const QCommandLineOption MiniHome(
      QStringLiteral("minihome"),
      QStringLiteral("The host of the mini-homepages (%1 unless given).")
          .arg(QStringLiteral(SENTAVI_MINIHOME_HOST)),
      QStringLiteral("HOST[:PORT]"));
  const QCommandLineOption Pause(QStringLiteral("pause"),
                                 QStringLiteral("Milliseconds to wait between two targets."),
                                 QStringLiteral("MS"), QStringLiteral("0"));
  const QCommandLineOption Format(
      QStringLiteral("format"),
      QStringLiteral("text (both panes as the window shows them) or jsonl (one JSON object per "
                     "line); text unless given."),
      QStringLiteral("FORMAT"), QStringLiteral("text"));
  const QCommandLineOption Output(
      QStringLiteral("output"),
      QStringLiteral("Append the reports to FILE instead of writing them to standard output."),
      QStringLiteral("FILE"));
  const QCommandLineOption Resume(
      QStringLiteral("resume"),
      QStringLiteral("Skip the targets that the jsonl file of --output already reports."));
  const QCommandLineOption Shard(
      QStringLiteral("shard"),
      QStringLiteral("Keep only the targets at places K, K + N, K + 2N, ... of the list "
                     "(counted from 0), so that N runs share one list."),
      QStringLiteral("K/N"));
  const QCommandLineOption Quiet(QStringLiteral("quiet"),
                                 QStringLiteral("No progress line on a terminal."));
  Parser.addOptions({Domain, Kind, Items, Transfers, MainSite, MiniHome, Pause, Format, Output,
                     Resume, Shard, Quiet});
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Version = Parser.addVersionOption();

  TParsedCommandLine Parsed;
  Parsed.HelpText = Parser.helpText();
  if (!Parser.parse(Arguments)) {
    Parsed.Error = Parser.errorText();
    return Parsed;
  }
  if (Parser.isSet(Help)) {
    Parsed.Help = true;
    return Parsed;
  }
  if (Parser.isSet(Version)) {
    Parsed.Version = true;
    return Parsed;
  }
  auto Fail = [&Parsed](const QString& Error) {
    Parsed.Error = Error;
    return Parsed;
  };

  TScanOptions Options;
  Options.Targets = Parser.positionalArguments();
  Options.ByDomain = Parser.isSet(Domain);
  Options.Kind = KindNamed(Parser.value(Kind));
  if (Options.Kind == nullptr)
    return Fail(QStringLiteral("unknown scan kind '%1': simple, standard or detailed")
                    .arg(Parser.value(Kind)));
  if (Parser.isSet(Items)) {
    Options.Items.fill(false);
    const QString List = Parser.value(Items);
    for (const QString& Name : List.split(u',', Qt::SkipEmptyParts)) {
      const std::optional<TCheckItem> Item = ItemNamed(Name.trimmed());
      if (!Item)
        return Fail(QStringLiteral("unknown item '%1': home, intro, diary, photo or board")
                        .arg(Name.trimmed()));
      Options.Items[*Item] = true;
    }
    // A scan that looks at nothing would say nothing was found; as the window, it does not start.
    if (std::find(Options.Items.begin(), Options.Items.end(), true) == Options.Items.end())
      return Fail(
          QStringLiteral("--items names no section: tick at least one of home, intro, "
                         "diary, photo or board"));
  }
  const std::optional<int> TransfersValue = NumberIn(Parser.value(Transfers), 1, 6);
  if (!TransfersValue)
    return Fail(QStringLiteral("--transfers takes 1 to 6, not '%1'").arg(Parser.value(Transfers)));
  Options.Transfers = *TransfersValue;
  for (const auto& [Option, Host] : {std::pair(&MainSite, &Options.Hosts.MainSite),
                                     std::pair(&MiniHome, &Options.Hosts.MiniHome)}) {
    if (!Parser.isSet(*Option)) continue;
    const QString Value = Parser.value(*Option);
    if (!IsHostAndPort(Value))
      return Fail(
          QStringLiteral("--%1 takes HOST or HOST:PORT, not '%2'").arg(Option->names()[0], Value));
    *Host = Value;
  }
  const std::optional<int> PauseValue = NumberIn(Parser.value(Pause), 0, LongestPauseMs);
  if (!PauseValue)
    return Fail(QStringLiteral("--pause takes milliseconds from 0 to %1, not '%2'")
                    .arg(LongestPauseMs)
                    .arg(Parser.value(Pause)));
  Options.PauseMs = *PauseValue;
  const QString FormatValue = Parser.value(Format);
  if (FormatValue == QStringLiteral("text")) {
    Options.Format = TReportFormat::Text;
  } else if (FormatValue == QStringLiteral("jsonl")) {
    Options.Format = TReportFormat::Jsonl;
  } else {
    return Fail(QStringLiteral("unknown format '%1': text or jsonl").arg(FormatValue));
  }
  if (Parser.isSet(Output)) {
    Options.OutputFile = Parser.value(Output);
    if (Options.OutputFile.isEmpty()) return Fail(QStringLiteral("--output takes a file name"));
  }
  Options.Resume = Parser.isSet(Resume);
  // Only a file of whole lines tells which reports came to their end.
  if (Options.Resume && (Options.OutputFile.isEmpty() || Options.Format != TReportFormat::Jsonl))
    return Fail(QStringLiteral("--resume needs --output FILE and --format jsonl"));
  if (Parser.isSet(Shard)) {
    static const QRegularExpression ShardForm(QStringLiteral("^([0-9]+)/([0-9]+)$"));
    const QRegularExpressionMatch Match = ShardForm.match(Parser.value(Shard));
    const std::optional<int> Count =
        Match.hasMatch() ? NumberIn(Match.captured(2), 1, 1000000) : std::nullopt;
    const std::optional<int> Index =
        Count ? NumberIn(Match.captured(1), 0, *Count - 1) : std::nullopt;
    if (!Index)
      return Fail(
          QStringLiteral("--shard takes K/N with 0 <= K < N, not '%1'").arg(Parser.value(Shard)));
    Options.Shard = {*Index, *Count};
  }
  Options.Quiet = Parser.isSet(Quiet);
  Parsed.Options = std::move(Options);
  return Parsed;
}
