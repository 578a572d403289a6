// What made a report: the program, its tracker lists, the hosts and the transfers.
#include "scan/ReportProvenance.h"

#include <QJsonArray>
#include <algorithm>
#include <vector>

#include "net/BuildSettings.h"
#include "scan/BundledLists.h"

QJsonObject ReportProvenance(const QString& Program, const TServiceHosts& Hosts, int Transfers) {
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
      {QStringLiteral("program"), Program},
      {QStringLiteral("version"), QStringLiteral(SENTAVI_VERSION)},
      {QStringLiteral("tracker_lists"), Lists},
      {QStringLiteral("hosts"), QJsonObject{{QStringLiteral("main_site"), Hosts.MainSite},
                                            {QStringLiteral("minihome"), Hosts.MiniHome}}},
      {QStringLiteral("transfers"), Transfers},
  };
}
