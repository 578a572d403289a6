// What made a report: the program, its tracker lists, the hosts and the transfers.

#include "cli/Provenance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include "net/BuildSettings.h"

namespace {

// A list's header ends at its first rule; no header is longer than this.
constexpr int HeaderLines = 100;

QJsonValue TextOrNull(const QString& Text) {
  return Text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text);
}

// A header field's value, or nothing where the copy kept the list's template in its place
// ("%timestamp%"): that is no date anyone can compare.
QString FieldValue(const QString& Value) {
  static const QRegularExpression Placeholder(QStringLiteral("%[A-Za-z_]+%"));
  return Placeholder.match(Value).hasMatch() ? QString() : Value;
}

TTrackerListInfo ReadList(const QString& Path, const QString& Name) {
  TTrackerListInfo Info;
  Info.File = Name;
  QFile List(Path);
  if (!List.open(QIODevice::ReadOnly)) return Info;
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  bool InHeader = true;
  for (int Line = 0; InHeader && Line < HeaderLines && !List.atEnd(); ++Line) {
    const QByteArray Raw = List.readLine(4096);
    Hash.addData(Raw);
    const QString Text = QString::fromUtf8(Raw).trimmed();
    if (Text.startsWith(u'[')) continue;  // "[Adblock Plus 2.0]"
    if (!Text.startsWith(u'!')) {
      InHeader = false;
      continue;
    }
    const QString Field = Text.mid(1).trimmed();
    for (const auto& [Key, Value] :
         {std::pair(QStringLiteral("Title:"), &Info.Title),
          std::pair(QStringLiteral("Version:"), &Info.Version),
          std::pair(QStringLiteral("Last modified:"), &Info.LastModified)}) {
      if (Value->isEmpty() && Field.startsWith(Key, Qt::CaseInsensitive))
        *Value = FieldValue(Field.mid(Key.size()).trimmed());
    }
  }
  Hash.addData(&List);
  Info.Sha256 = QString::fromLatin1(Hash.result().toHex());
  return Info;
}

}  // namespace

std::vector<TTrackerListInfo> TrackerLists(const QString& Folder) {
  std::vector<TTrackerListInfo> Lists;
  const QDir Dir(Folder);
  for (const QString& Name : Dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
    Lists.push_back(ReadList(Dir.filePath(Name), Name));
  return Lists;
}

QJsonObject Provenance(const TScanOptions& Options) {
  QJsonArray Lists;
  for (const TTrackerListInfo& List : TrackerLists()) {
    Lists.append(QJsonObject{
        {QStringLiteral("file"), List.File},
        {QStringLiteral("title"), TextOrNull(List.Title)},
        {QStringLiteral("version"), TextOrNull(List.Version)},
        {QStringLiteral("last_modified"), TextOrNull(List.LastModified)},
        {QStringLiteral("sha256"), List.Sha256},
    });
  }
  return QJsonObject{
      {QStringLiteral("program"), QStringLiteral("sentavi-scan")},
      {QStringLiteral("version"), QStringLiteral(SENTAVI_VERSION)},
      {QStringLiteral("tracker_lists"), Lists},
      {QStringLiteral("hosts"), QJsonObject{{QStringLiteral("main_site"), Options.Hosts.MainSite},
                                            {QStringLiteral("minihome"), Options.Hosts.MiniHome}}},
      {QStringLiteral("transfers"), Options.Transfers},
  };
}
