// The link shorteners a picture of a post may hide its real host behind.
#include "scan/LinkShorteners.h"

using namespace Qt::Literals::StringLiterals;

// The shorteners' own short domains, as each hands its addresses out; two of them are the
// Korean portals' (Naver's naver.me and me2.do).
const std::array<QLatin1StringView, 10> LinkShorteners = {{
    "bit.ly"_L1,
    "tinyurl.com"_L1,
    "t.co"_L1,
    "goo.gl"_L1,
    "is.gd"_L1,
    "ow.ly"_L1,
    "cutt.ly"_L1,
    "rebrand.ly"_L1,
    "naver.me"_L1,
    "me2.do"_L1,
}};

QLatin1StringView LinkShortenerOf(QStringView Host) {
  while (Host.endsWith(u'.')) Host.chop(1);
  for (const QLatin1StringView Domain : LinkShorteners) {
    if (Host.size() < Domain.size()) continue;
    const qsizetype At = Host.size() - Domain.size();
    if (Host.sliced(At).compare(Domain, Qt::CaseInsensitive) == 0 &&
        (At == 0 || Host[At - 1] == u'.'))
      return Domain;
  }
  return {};
}
