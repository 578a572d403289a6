// The whole-host lookup of EasyPrivacy: the rules it takes, and how it finds and names a host.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "scan/TrackerHosts.h"
#include "support/QtPrinters.h"

namespace {

// Every form of rule the list may hold, of which only the whole-host rules count.
const QByteArray SmallList =
    "[Adblock Plus 2.0]\n"
    "! Title: Small Privacy\n"
    "! ||comment.example^\n"
    "||plain.example^\n"
    "||third.example^$third-party\r\n"
    "   ||blanks.example^\t\n"
    "||Upper.Example^\n"
    "||deep.sub.listed.example^\n"
    "||plain.example^$third-party\n"
    "@@||exception.example^\n"
    "||path.example/counter.js\n"
    "||path-after.example^/x\n"
    "||script.example^$script\n"
    "||options.example^$third-party,script\n"
    "||not-third.example^$~third-party\n"
    "||short.example^$3p\n"
    "||case.example^$Third-Party\n"
    "||*.wildcard.example^\n"
    "||wild*.example^\n"
    "||end-anchor.example^|\n"
    "||port.example:8080^\n"
    "||.leading-dot.example^\n"
    "||trailing-dot.example.^\n"
    "||empty..label.example^\n"
    "||^\n"
    "||no-caret.example\n"
    "|http://single-bar.example^\n"
    "single.example^\n"
    "hiding.example##.banner\n"
    "/regular-expression\\.example/\n"
    "&ev=PageView&\n"
    "\n"
    "||last.example^";  // no line break at the end

const char* const Kept[] = {"plain.example", "third.example", "blanks.example",
                            "Upper.Example", "last.example",  "deep.sub.listed.example"};

const char* const Skipped[] = {
    "comment.example",     "exception.example",
    "path.example",        "path-after.example",
    "script.example",      "options.example",
    "not-third.example",   "short.example",
    "case.example",        "wildcard.example",
    "end-anchor.example",  "port.example",
    "leading-dot.example", "trailing-dot.example",
    "label.example",       "no-caret.example",
    "single-bar.example",  "single.example",
    "hiding.example",      "regular-expression.example",
};

TEST(TrackerHosts, TakesExactlyTheWholeHostRules) {
  const TTrackerHosts Hosts(SmallList);
  EXPECT_EQ(Hosts.Size(), std::size(Kept));
  EXPECT_EQ(Hosts.Title(), QStringLiteral("Small Privacy"));
  for (const char* Host : Kept) {
    EXPECT_EQ(Hosts.Find(QString::fromLatin1(Host)).Host, QLatin1StringView(Host)) << Host;
  }
  for (const char* Host : Skipped) {
    EXPECT_TRUE(Hosts.Find(QString::fromLatin1(Host)).Host.isEmpty()) << Host;
  }
  EXPECT_EQ(Hosts.LongestHost(), QByteArray("deep.sub.listed.example").size());
}

TEST(TrackerHosts, NamesTheRuleAsTheListWritesIt) {
  const TTrackerHosts Hosts(SmallList);
  EXPECT_EQ(Hosts.Find(u"plain.example").Rule, QLatin1StringView("||plain.example^"));
  EXPECT_EQ(Hosts.Find(u"www.third.example").Rule,
            QLatin1StringView("||third.example^$third-party"));
  EXPECT_EQ(Hosts.Find(u"blanks.example").Rule, QLatin1StringView("||blanks.example^"));
  EXPECT_EQ(Hosts.Find(u"last.example").Rule, QLatin1StringView("||last.example^"));
  EXPECT_TRUE(TTrackerHosts().Find(u"plain.example").Host.isEmpty());
  EXPECT_TRUE(TTrackerHosts("! Title: Nothing\n||\n").Title() == QStringLiteral("Nothing"));
}

struct TFindCase {
  const char* Host;
  const char* Listed;  // "" for no hit
};

void PrintTo(const TFindCase& Case, std::ostream* Out) { *Out << Case.Host; }

class FindTest : public testing::TestWithParam<TFindCase> {};

// A host is listed itself or by a domain it lies under, whatever its letter case.
const TFindCase FindCases[] = {
    {"plain.example", "plain.example"},
    {"PLAIN.EXAMPLE", "plain.example"},
    {"upper.example", "Upper.Example"},
    {"www.plain.example", "plain.example"},
    {"a.b.c.plain.example", "plain.example"},
    {"notplain.example", ""},
    {"plain.example.org", ""},
    {"plain", ""},
    {"example", ""},
    {"", ""},
    {".plain.example", "plain.example"},
    // A listed name's parent domain is not listed with it.
    {"listed.example", ""},
    {"sub.listed.example", ""},
    {"x.deep.sub.listed.example", "deep.sub.listed.example"},
    // Longer than any listed host: only its end is looked at.
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.plain.example", "plain.example"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaplain.example", ""},
};

TEST_P(FindTest, FindsTheHostOrADomainItLiesUnder) {
  static const TTrackerHosts Hosts(SmallList);
  EXPECT_EQ(Hosts.Find(QString::fromLatin1(GetParam().Host)).Host,
            QLatin1StringView(GetParam().Listed));
}

INSTANTIATE_TEST_SUITE_P(TrackerHosts, FindTest, testing::ValuesIn(FindCases));

// Of a host and a domain it lies under, both listed, the host itself is named.
TEST(TrackerHosts, NamesTheLongestListedName) {
  const TTrackerHosts Hosts("||example^\n||counter.example^\n||a.counter.example^\n");
  EXPECT_EQ(Hosts.Find(u"b.a.counter.example").Host, QLatin1StringView("a.counter.example"));
  EXPECT_EQ(Hosts.Find(u"b.counter.example").Host, QLatin1StringView("counter.example"));
  EXPECT_EQ(Hosts.Find(u"other.example").Host, QLatin1StringView("example"));
}

// A host of many thousand dots costs no more than its last few labels.
TEST(TrackerHosts, ALongHostIsReadOnlyAtItsEnd) {
  const TTrackerHosts Hosts("||plain.example^\n");
  QString Host;
  for (int I = 0; I < 200000; ++I) Host += QStringLiteral("a.");
  EXPECT_EQ(Hosts.Find(Host + QStringLiteral("plain.example")).Host,
            QLatin1StringView("plain.example"));
  EXPECT_TRUE(Hosts.Find(Host + QStringLiteral("other.example")).Host.isEmpty());
}

// The list that ships is read from the program itself and holds the trackers of today's
// snippets: Google's tag (gtag.js) and a small-site counter served from its own host.
TEST(TrackerHosts, TheBundledListIsEasyPrivacy) {
  const TTrackerHosts& Hosts = BundledTrackerHosts();
  EXPECT_EQ(Hosts.Title(), QStringLiteral("EasyPrivacy"));
  EXPECT_GT(Hosts.Size(), 40000);
  EXPECT_EQ(Hosts.Find(u"WWW.GOOGLETAGMANAGER.COM").Rule,
            QLatin1StringView("||googletagmanager.com^"));
  EXPECT_EQ(Hosts.Find(u"GC.ZGO.AT").Rule, QLatin1StringView("||gc.zgo.at^$third-party"));
  EXPECT_EQ(&BundledTrackerHosts(), &Hosts);
}

// Our own lists name the service of each whole host in the comment above its rule; a host
// under one is that service, a host that only ends alike, one behind a rule of a path and one
// of another list's are none.
TEST(TrackerHosts, OurOwnListsNameTheirServices) {
  const struct {
    const char* Host;
    const char* Service;
  } Cases[] = {
      {"2no.co", "IPLogger"},
      {"I.YIP.SU", "IPLogger"},
      {"grabify.link", "Grabify"},
      {"spottyfly.com", "Grabify"},
      {"blasze.com", "Blasze IP Logger"},
      {"hits.seeyoufarm.com", "HITS"},
      {"visitor-badge.glitch.me", "visitor-badge"},
      {"count.getloli.com", "Moe-Counter"},
      {"notgrabify.link", ""},
      {"seeyoufarm.com", ""},
      {"komarev.com", ""},
      {"statcounter.com", ""},
      {"", ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(OwnServiceName(QString::fromLatin1(Case.Host)), QLatin1StringView(Case.Service))
        << Case.Host;
}

}  // namespace
