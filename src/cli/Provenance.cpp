// What made a report: the program, its tracker lists, the hosts and the transfers.

#include "cli/Provenance.h"

#include <QJsonArray>
#include <algorithm>

#include "net/BuildSettings.h"
#include "scan/BundledLists.h"

QJsonObject Provenance(const TScanOptions& Options) {
  std::vector<TBundledListInfo> Infos = BundledListInfo();
  // The reports' layout promises the order of the files' names.
  std::sort(Infos.begin(), Infos.end(),
            [](const TBundledListInfo& A, const TBundledListInfo& B) { return A.File < B.File; });
  QJsonArray Lists;
  for (const TBundledListInfo& List : Infos) {
    Lists.append(QJsonObject{
        {QStringLiteral("file"), List.File},
        {QStringLiteral("title"), List.Title},
        {QStringLiteral("version"), List.Version},
        {QStringLiteral("last_modified"), List.LastModified},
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
