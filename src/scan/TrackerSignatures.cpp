// The fourteen known trackers by their domains, and the domains whose Flash is allowed.
#include "scan/TrackerSignatures.h"

#include "net/BuildSettings.h"

// Visitor counters, visitor maps, statistics services and IP loggers whose snippet or link a
// member can paste into a post. Each key is the domain of the label's host, so the label tells
// the user where the snippet comes from. ShinyStat and IPLogger serve their snippets under
// several country endings, hence keys without one.
const std::array<TrackerSignature, 14> TrackerSignatures = {{
    {QStringLiteral("STATCOUNTER.COM"), QStringLiteral("[http://statcounter.com] ")},
    {QStringLiteral("HISTATS.COM"), QStringLiteral("[http://histats.com] ")},
    {QStringLiteral("CLUSTRMAPS.COM"), QStringLiteral("[http://clustrmaps.com] ")},
    {QStringLiteral("WHOS.AMUNG.US"), QStringLiteral("[http://whos.amung.us] ")},
    {QStringLiteral("FLAGCOUNTER.COM"), QStringLiteral("[http://flagcounter.com] ")},
    {QStringLiteral("EXTREMETRACKING.COM"), QStringLiteral("[http://extremetracking.com] ")},
    {QStringLiteral("SITEMETER.COM"), QStringLiteral("[http://sitemeter.com] ")},
    {QStringLiteral("FREECOUNTERSTAT.COM"), QStringLiteral("[http://freecounterstat.com] ")},
    {QStringLiteral("HITWEBCOUNTER.COM"), QStringLiteral("[http://hitwebcounter.com] ")},
    {QStringLiteral("SHINYSTAT."), QStringLiteral("[http://shinystat.com] ")},
    {QStringLiteral("REVOLVERMAPS.COM"), QStringLiteral("[http://revolvermaps.com] ")},
    {QStringLiteral("IPLOGGER."), QStringLiteral("[http://iplogger.org] ")},
    {QStringLiteral("GRABIFY.LINK"), QStringLiteral("[http://grabify.link] ")},
    {QStringLiteral("GOOGLE-ANALYTICS.COM"), QStringLiteral("[http://google-analytics.com] ")},
}};

const std::array<QString, 3> EmbedAllowList = {
    QStringLiteral(SENTAVI_SERVICE_DOMAIN),
    QStringLiteral("NAVER.COM"),
    QStringLiteral("DAUM.NET"),
};

namespace {

// Whether Host holds Labels (upper case, without a final dot) at At, compared as ASCII.
bool LabelsAt(QStringView Host, qsizetype At, QStringView Labels) {
  if (Host.size() - At < Labels.size()) return false;
  for (qsizetype I = 0; I < Labels.size(); ++I) {
    char16_t C = Host[At + I].unicode();
    if (C >= u'a' && C <= u'z') C -= u'a' - u'A';
    if (C != Labels[I].unicode()) return false;
  }
  return true;
}

bool KeyNamesHost(QStringView Key, QStringView Host) {
  if (Key.endsWith(u'.')) {
    // Leading labels: at the start of Host or behind one of its dots, with a dot behind them
    // and a label after that dot.
    const QStringView Labels = Key.chopped(1);
    for (qsizetype At = 0; At + Labels.size() + 1 < Host.size();) {
      if (LabelsAt(Host, At, Labels) && Host[At + Labels.size()] == u'.') return true;
      At = Host.indexOf(u'.', At);
      if (At < 0) break;
      ++At;
    }
    return false;
  }
  if (Host.size() < Key.size()) return false;
  const qsizetype At = Host.size() - Key.size();
  return LabelsAt(Host, At, Key) && (At == 0 || Host[At - 1] == u'.');
}

}  // namespace

qsizetype SignatureRowOfHost(QStringView Host) {
  while (Host.endsWith(u'.')) Host.chop(1);
  for (size_t Row = 0; Row < TrackerSignatures.size(); ++Row)
    if (KeyNamesHost(TrackerSignatures[Row].MatchKey, Host)) return static_cast<qsizetype>(Row);
  return -1;
}
