// Writes the requests on which the network-rule matcher is held to an independent engine, with
// the matcher's decision on each, one JSON object a line:
//   {"url": ..., "type": "script", "page": "http://host/", "blocked": true, "rule": "...",
//    "from": "rule" | "fixture"}
// The requests are made from the lists' own rules (each pattern filled in, and near misses one
// character off) and read from the posts of the test fixtures as the classifier reads them.
// The lists are those the program carries as network rules, as the lists' manifest names them.
//
//   sentavi_rule_triples OUTPUT DATA-DIR
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cstdio>
#include <vector>

#include "scan/BundledLists.h"
#include "scan/FilterRule.h"
#include "scan/FilterRules.h"
#include "scan/PostRequests.h"
#include "scan/RequestType.h"

namespace {

constexpr const char* MiniHomePage = "http://minihome.minihome.example/";

struct TRequest {
  QString Url;
  TRequestType Type;
  QString Page;
  const char* From;
};

QByteArrayView Trimmed(QByteArrayView Line) {
  while (!Line.isEmpty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
    Line.chop(1);
  while (!Line.isEmpty() && (Line.front() == ' ' || Line.front() == '\t')) Line = Line.sliced(1);
  return Line;
}

// A pattern's wildcards and separators replaced by sample text.
QString Filled(QByteArrayView Pattern) {
  QString Text;
  for (const char C : Pattern) {
    if (C == '*')
      Text += QStringLiteral("x7");
    else if (C == '^')
      Text += u'/';
    else
      Text += QLatin1Char(C);
  }
  return Text;
}

// The URL a rule's pattern stands for, and where the pattern's text begins in it; an empty URL
// when the pattern does not make one (a start anchor on something other than a scheme).
std::pair<QString, qsizetype> UrlOf(QByteArrayView Pattern, uint8_t Flags) {
  const QString Text = Filled(Pattern);
  if (Flags & TFilterRule::HostAnchor) {
    QString Url = QStringLiteral("https://") + Text;
    // "||name." is the name under any suffix: give it one.
    const qsizetype HostEnd = Url.indexOf(QRegularExpression(QStringLiteral("[/?^:]")), 8);
    if (Url[(HostEnd < 0 ? Url.size() : HostEnd) - 1] == u'.')
      Url.insert(HostEnd < 0 ? Url.size() : HostEnd, QStringLiteral("com"));
    if (!Text.contains(u'/') && !Text.contains(u'?')) Url += u'/';
    return {Url, 8};
  }
  if (Flags & TFilterRule::StartAnchor) {
    if (!Text.contains(QStringLiteral("://"))) return {};
    return {Text, 0};
  }
  QString Prefix;
  if (Text.isEmpty())
    return {QStringLiteral("https://sample.example/empty.js"), 0};
  else if (Text.startsWith(QStringLiteral("://")))
    Prefix = QStringLiteral("https");
  else if (Text.startsWith(QStringLiteral("//")))
    Prefix = QStringLiteral("https:");
  else if (Text.contains(QStringLiteral("://")))
    Prefix = QStringLiteral("https://sample.example/?u=");
  else if (Text.startsWith(u'/'))
    Prefix = QStringLiteral("https://sample.example");
  else if (Text.startsWith(u'.'))
    Prefix = QStringLiteral("https://sample");
  else if (Text.front().isLetterOrNumber())
    Prefix = QStringLiteral("https://sample.example/");
  else
    Prefix = QStringLiteral("https://sample.example/x");
  return {Prefix + Text, Prefix.size()};
}

// One character of the pattern's text changed: the last letter or digit, to the next one.
QString NearMiss(QString Url, qsizetype From) {
  for (qsizetype I = Url.size(); I-- > From;) {
    const char16_t C = Url[I].toLower().unicode();
    if (C >= u'a' && C <= u'z') {
      Url[I] = QChar(C == u'z' ? u'a' : char16_t(C + 1));
      return Url;
    }
    if (C >= u'0' && C <= u'9') {
      Url[I] = QChar(C == u'9' ? u'0' : char16_t(C + 1));
      return Url;
    }
  }
  return {};
}

std::vector<TRequestType> TypesOf(const TFilterRule& Rule, bool Named) {
  std::vector<TRequestType> Types;
  for (size_t I = 0; I < RequestTypeNames.size(); ++I) {
    const auto Type = static_cast<TRequestType>(I);
    if (Rule.AppliesTo(Type) == Named) Types.push_back(Type);
  }
  return Types;
}

// The pages a rule's domain= speaks of: its first name and its first negated name.
std::vector<QString> PagesOf(QByteArrayView Domains) {
  std::vector<QString> Pages;
  bool Positive = false;
  bool Negative = false;
  for (QByteArrayView Name : QByteArray(Domains.data(), Domains.size()).split('|')) {
    const bool Negated = Name.startsWith('~');
    if (Negated) Name = Name.sliced(1);
    QString Host = QString::fromLatin1(Name);
    // "name.*" is the name under any public suffix: give it one.
    if (Host.endsWith(QStringLiteral(".*")))
      Host.replace(Host.size() - 1, 1, QStringLiteral("com"));
    if (Negated ? Negative : Positive) continue;
    (Negated ? Negative : Positive) = true;
    Pages.push_back(QStringLiteral("http://") + Host + u'/');
  }
  return Pages;
}

void AddRuleRequests(QByteArrayView Line, std::vector<TRequest>& Requests) {
  TFilterRule Rule;
  TRuleKind Kind = ReadFilterRule(Line, 0, Rule);
  // A rule passed over for its options is asked about as if it had none, so that what the
  // other engine makes of those options shows.
  if (Kind == TRuleKind::UnsupportedOption) {
    const qsizetype Dollar = Line.lastIndexOf('$');
    if (Dollar <= 0) return;
    Kind = ReadFilterRule(Line.first(Dollar), 0, Rule);
  }
  if (Kind != TRuleKind::Block && Kind != TRuleKind::Exception) return;
  const QByteArrayView Pattern = Line.sliced(Rule.PatternAt, Rule.PatternSize);
  const auto [Url, From] = UrlOf(Pattern, Rule.Flags);
  if (Url.isEmpty()) return;

  const std::vector<TRequestType> Named = TypesOf(Rule, true);
  const std::vector<TRequestType> Others = TypesOf(Rule, false);
  std::vector<TRequestType> Asked;
  if (Others.empty()) {
    Asked = {TRequestType::Script, TRequestType::Image, TRequestType::Subdocument};
  } else {
    Asked = Named;
    Asked.push_back(Others.front());
  }
  for (TRequestType Type : Asked)
    Requests.push_back({Url, Type, QString::fromLatin1(MiniHomePage), "rule"});
  const TRequestType First = Named.front();
  if (const QString Miss = NearMiss(Url, From); !Miss.isEmpty())
    Requests.push_back({Miss, First, QString::fromLatin1(MiniHomePage), "rule"});
  if (Rule.Has(TFilterRule::HostAnchor))
    Requests.push_back({QStringLiteral("https://q") + Url.sliced(8), First,
                        QString::fromLatin1(MiniHomePage), "rule"});
  if (Rule.Has(TFilterRule::EndAnchor))
    Requests.push_back({Url + u'x', First, QString::fromLatin1(MiniHomePage), "rule"});
  if (Rule.DomainsSize != 0)
    for (const QString& Page : PagesOf(Line.sliced(Rule.DomainsAt, Rule.DomainsSize)))
      Requests.push_back({Url, First, Page, "rule"});
  if (!Rule.Has(TFilterRule::ThirdParty) || !Rule.Has(TFilterRule::FirstParty)) {
    const QString Host = QUrl(Url).host();
    if (!Host.isEmpty())
      Requests.push_back({Url, First, QStringLiteral("http://") + Host + u'/', "rule"});
  }
}

// Every request a post of the fixtures would make (the HTML files under DataDir, embed codes of
// trackers and of ordinary services among them), as the classifier reads them, from the page
// of the mini-homepage.
void AddFixtureRequests(const QString& DataDir, std::vector<TRequest>& Requests) {
  QSet<QPair<QString, int>> Seen;
  QDirIterator Files(DataDir, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (Files.hasNext()) {
    QFile File(Files.next());
    if (!File.open(QIODevice::ReadOnly)) continue;
    const QString Content = QString::fromUtf8(File.readAll());
    for (const TPostRequest& Request : PostRequests(Content, QString::fromLatin1(MiniHomePage))) {
      const QPair<QString, int> Key(Request.Url, static_cast<int>(Request.Type));
      if (Seen.contains(Key)) continue;
      Seen.insert(Key);
      Requests.push_back({Request.Url, Request.Type, QString::fromLatin1(MiniHomePage), "fixture"});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  const QStringList Arguments = Application.arguments();
  if (Arguments.size() != 3) {
    std::fprintf(stderr, "usage: sentavi_rule_triples OUTPUT DATA-DIR\n");
    return 2;
  }
  std::vector<TRequest> Requests;
  const auto Lists = BundledListsOf(TListRole::NetworkRules);
  if (Lists.empty()) {
    std::fprintf(stderr, "the program carries no network-rule list\n");
    return 1;
  }
  for (const auto& [Text, Title] : Lists)
    for (QByteArrayView Line : Text.split('\n')) AddRuleRequests(Trimmed(Line), Requests);
  AddFixtureRequests(Arguments[2], Requests);

  QFile Output(Arguments[1]);
  if (!Output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Arguments[1]));
    return 1;
  }
  const TFilterRules& Rules = BundledFilterRules();
  for (const TRequest& Request : Requests) {
    const TFilterRules::TMatch Match =
        Rules.Match(Request.Url, Request.Type, QUrl(Request.Page).host());
    QJsonObject Line{
        {"url", Request.Url},          {"type", QString(RequestTypeName(Request.Type))},
        {"page", Request.Page},        {"blocked", Match.Blocks()},
        {"rule", QString(Match.Rule)}, {"from", QString::fromLatin1(Request.From)}};
    Output.write(QJsonDocument(Line).toJson(QJsonDocument::Compact));
    Output.write("\n");
  }
  std::printf("%zu requests written to %s\n", Requests.size(), qPrintable(Arguments[1]));
  return 0;
}
