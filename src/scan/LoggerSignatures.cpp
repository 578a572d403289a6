// Our own signatures for the IP loggers and hit counters that no tracker list names.
#include "scan/LoggerSignatures.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Each service hands out addresses under these hosts for a member to paste: a picture that
// logs who loads it, a link that logs who follows it, a badge that counts who looks. IPLogger's
// and Grabify's own main domains are among the fourteen signatures already; these are the
// other domains their link makers offer.
const std::array<TLoggerSignature, 15> LoggerSignatures = {{
    // IP loggers.
    {"2no.co"_L1, "IPLogger"_L1, "https://iplogger.org/"_L1},
    {"yip.su"_L1, "IPLogger"_L1, "https://iplogger.org/"_L1},
    {"iplis.ru"_L1, "IPLogger"_L1, "https://iplogger.org/"_L1},
    {"blasze.com"_L1, "Blasze IP Logger"_L1, "https://blasze.com/"_L1},
    {"bmwforum.co"_L1, "Grabify"_L1, "https://grabify.link/"_L1},
    {"leancoding.co"_L1, "Grabify"_L1, "https://grabify.link/"_L1},
    {"stopify.co"_L1, "Grabify"_L1, "https://grabify.link/"_L1},
    {"spottyfly.com"_L1, "Grabify"_L1, "https://grabify.link/"_L1},
    // Hit-count badges.
    {"hits.seeyoufarm.com"_L1, "HITS"_L1, "https://hits.seeyoufarm.com/"_L1},
    {"visitor-badge.laobi.icu"_L1, "visitor-badge"_L1,
     "https://github.com/jwenjian/visitor-badge"_L1},
    {"visitor-badge.glitch.me"_L1, "visitor-badge"_L1,
     "https://github.com/jwenjian/visitor-badge"_L1},
    {"api.visitorbadge.io"_L1, "Visitor Badge"_L1, "https://www.visitorbadge.io/"_L1},
    {"hits.sh"_L1, "Hits"_L1, "https://hits.sh/"_L1},
    {"hits.dwyl.com"_L1, "Hits"_L1, "https://github.com/dwyl/hits"_L1},
    {"count.getloli.com"_L1, "Moe-Counter"_L1, "https://github.com/journey-ad/Moe-Counter"_L1},
}};

namespace {

// The last label of Host ("co" of "2no.co"), which tells most hosts apart from every row
// before any lookup.
QStringView LastLabel(QStringView Host) {
  while (Host.endsWith(u'.')) Host.chop(1);
  return Host.sliced(Host.lastIndexOf(u'.') + 1);
}

}  // namespace

const TLoggerSignature* FindLoggerSignature(QStringView Host) {
  static const std::vector<QString> Endings = [] {
    std::vector<QString> Made;
    for (const TLoggerSignature& Row : LoggerSignatures) {
      const QString Ending = LastLabel(QString(Row.Domain)).toString();
      if (std::find(Made.begin(), Made.end(), Ending) == Made.end()) Made.push_back(Ending);
    }
    return Made;
  }();
  const QStringView Ending = LastLabel(Host);
  // Compared as ASCII: the rows' endings are, and a host of other letters has none of them.
  const auto Same = [Ending](const QString& Known) {
    if (Ending.size() != Known.size()) return false;
    for (qsizetype I = 0; I < Known.size(); ++I) {
      char16_t U = Ending[I].unicode();
      if (U >= u'A' && U <= u'Z') U += u'a' - u'A';
      if (U != Known[I].unicode()) return false;
    }
    return true;
  };
  if (std::none_of(Endings.begin(), Endings.end(), Same)) return nullptr;
  // The domains as a list of whole-host rules, so that a host is looked up as in a filter list.
  static const TTrackerHosts Domains = [] {
    QByteArray Rules;
    for (const TLoggerSignature& Row : LoggerSignatures)
      Rules += "||" + QByteArray(Row.Domain.data(), Row.Domain.size()) + "^\n";
    return TTrackerHosts(Rules);
  }();
  const QLatin1StringView Listed = Domains.Find(Host).Host;
  if (Listed.isEmpty()) return nullptr;
  for (const TLoggerSignature& Row : LoggerSignatures) {
    if (Row.Domain == Listed) return &Row;
  }
  return nullptr;
}
