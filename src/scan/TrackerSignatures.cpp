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
