// The bundled tracker lists: their manifest, their texts, what a report says of each.
#include "scan/BundledLists.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QResource>
#include <array>

namespace {

constexpr std::array<std::pair<QLatin1StringView, TListRole>, 3> RoleNames = {{
    {QLatin1StringView("network_rules"), TListRole::NetworkRules},
    {QLatin1StringView("whole_hosts"), TListRole::WholeHosts},
    {QLatin1StringView("loggers"), TListRole::Loggers},
}};

// The build checks every row before it carries the manifest, so a row is read as it stands.
TBundledList ReadRow(const QJsonObject& Row) {
  TBundledList List;
  List.File = Row.value(u"file").toString();
  List.Title = Row.value(u"title").toString();
  for (const QJsonValue Role : Row.value(u"roles").toArray()) {
    for (const auto& [Name, Value] : RoleNames)
      if (Role.toString() == Name) List.Roles |= static_cast<uint8_t>(Value);
  }
  List.Licence = Row.value(u"licence").toString();
  const QJsonObject Source = Row.value(u"source").toObject();
  const QString Package = Source.value(u"package").toString();
  const QString Version = Source.value(u"version").toString();
  List.SourceVersion = Package.isEmpty() ? Version : Package + u' ' + Version;
  List.Taken = Source.value(u"taken").toString();
  List.Own = Source.value(u"from").toString() == u"own";
  return List;
}

std::vector<TBundledList> ReadManifest(const QByteArray& Text) {
  std::vector<TBundledList> Lists;
  for (const QJsonValue Row : QJsonDocument::fromJson(Text).object().value(u"lists").toArray())
    Lists.push_back(ReadRow(Row.toObject()));
  return Lists;
}

// A list's header ends at its first rule; no header is longer than this.
constexpr int HeaderLines = 100;

// A header field's value, or nothing where the copy kept the list's template in its place
// ("%timestamp%"): that is no date anyone can compare.
QString FieldValue(const QString& Value) {
  static const QRegularExpression Placeholder(QStringLiteral("%[A-Za-z_]+%"));
  return Placeholder.match(Value).hasMatch() ? QString() : Value;
}

// The title, version and date the header of Text gives, each the first of its kind.
void ReadHeader(QByteArrayView Text, TBundledListInfo& Info) {
  qsizetype At = 0;
  for (int Line = 0; Line < HeaderLines && At < Text.size(); ++Line) {
    qsizetype End = Text.indexOf('\n', At);
    if (End < 0) End = Text.size();
    const QString Field = QString::fromUtf8(Text.sliced(At, End - At)).trimmed();
    At = End + 1;
    if (Field.startsWith(u'[')) continue;  // "[Adblock Plus 2.0]"
    if (!Field.startsWith(u'!')) return;
    const QString Value = Field.mid(1).trimmed();
    for (const auto& [Key, Into] :
         {std::pair(QStringLiteral("Title:"), &Info.Title),
          std::pair(QStringLiteral("Version:"), &Info.Version),
          std::pair(QStringLiteral("Last modified:"), &Info.LastModified),
          // The AdGuard filters name their date so.
          std::pair(QStringLiteral("TimeUpdated:"), &Info.LastModified)}) {
      if (Into->isEmpty() && Value.startsWith(Key, Qt::CaseInsensitive))
        *Into = FieldValue(Value.mid(Key.size()).trimmed());
    }
  }
}

}  // namespace

const std::vector<TBundledList>& BundledLists() {
  static const std::vector<TBundledList> Lists =
      ReadManifest(BundledListText(QStringLiteral("lists.json")));
  return Lists;
}

QByteArray BundledListText(const QString& File) {
  const QResource List(QStringLiteral(":/tracker-list/") + File);
  if (!List.isValid()) return {};
  // Kept uncompressed in the program, so that it is read where it lies.
  if (List.compressionAlgorithm() != QResource::NoCompression) return List.uncompressedData();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(List.data()), List.size());
}

std::vector<std::pair<QByteArray, QString>> BundledListsOf(TListRole Role) {
  std::vector<std::pair<QByteArray, QString>> Lists;
  for (const TBundledList& List : BundledLists())
    if (List.Has(Role)) Lists.emplace_back(BundledListText(List.File), List.Title);
  return Lists;
}

TBundledListInfo ListInfo(const TBundledList& List, QByteArrayView Text) {
  TBundledListInfo Info;
  Info.File = List.File;
  ReadHeader(Text, Info);
  if (Info.Title.isEmpty()) Info.Title = List.Title;
  if (Info.Version.isEmpty()) Info.Version = List.SourceVersion;
  if (Info.LastModified.isEmpty()) Info.LastModified = List.Taken + QStringLiteral(" (taken)");
  Info.Sha256 = QString::fromLatin1(
      QCryptographicHash::hash(QByteArrayView(Text), QCryptographicHash::Sha256).toHex());
  return Info;
}

const std::vector<TBundledListInfo>& BundledListInfo() {
  static const std::vector<TBundledListInfo> Infos = [] {
    std::vector<TBundledListInfo> Made;
    for (const TBundledList& List : BundledLists())
      Made.push_back(ListInfo(List, BundledListText(List.File)));
    return Made;
  }();
  return Infos;
}
