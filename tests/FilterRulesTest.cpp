// The filter lists' network rules: matching, precedence, counts by kind, and the bundled lists.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "scan/BundledLists.h"
#include "scan/FilterRules.h"
#include "support/QtPrinters.h"

namespace {

using enum TRequestType;

// The page that requests come from unless a row names another. Its registrable domain is
// minihome.example, so other.minihome.example is first-party to it and tp.example is third-party.
// It also lies under the domain= entries "example" and "minihome.example". Another value here
// would flip the expected result of rows that never mention the page.
constexpr const char* MiniHome = "minihome.minihome.example";

// One request against a small list: the rule that should block it, "" for none.
struct TMatchCase {
  // Each row's list is a single line. Where that line blocks, Blocked repeats it in full, options
  // included, because Match reports the rule as written and not just its pattern.
  const char* Rules;  // lines of one list
  const char* Url;
  TRequestType Type = Script;
  const char* Blocked = "";
  const char* PageHost = MiniHome;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TMatchCase. Without it a failed row would be shown as the raw bytes of the struct.
void PrintTo(const TMatchCase& Case, std::ostream* Out) {
  *Out << Case.Url << " as " << RequestTypeName(Case.Type).data() << " from " << Case.PageHost
       << " against [" << Case.Rules << "]";
}

const TMatchCase MatchCases[] = {
    // "||": at the host's start or after one of its dots, nowhere else.
    {"||example.com^", "http://example.com/x.js", Script, "||example.com^"},
    {"||example.com^", "https://a.b.example.com/", Image, "||example.com^"},
    {"||example.com^", "http://EXAMPLE.COM", Image, "||example.com^"},
    {"||example.com^", "http://example.com:8080/x", Image, "||example.com^"},
    {"||example.com^", "http://user@example.com/x", Image, "||example.com^"},
    {"||example.com^", "http://notexample.com/x"},
    {"||example.com^", "http://example.com.evil.org/x"},
    {"||example.com^", "http://other.org/?u=http://example.com/"},
    {"||example.com^", "http://other.org/example.com/"},
    {"||t1.daumcdn.net/*/static/kp.js", "https://t1.daumcdn.net/kas/static/kp.js", Script,
     "||t1.daumcdn.net/*/static/kp.js"},
    {"||t1.daumcdn.net/*/static/kp.js", "https://t1.daumcdn.net/cfile/tistory/abc.jpg", Image},
    {"||naver.net/wcslog.js", "https://wcs.naver.net/wcslog.js", Script, "||naver.net/wcslog.js"},
    {"||naver.net/wcslog.js", "https://wcs.naver.net/other/wcslog.js"},
    // "|" at either end.
    {"|http://start.example/", "http://start.example/a", Image, "|http://start.example/"},
    {"|http://start.example/", "https://x.example/?http://start.example/", Image},
    {"/ends.js|", "http://a.example/ends.js", Script, "/ends.js|"},
    {"/ends.js|", "http://a.example/ends.js?x=1", Script},
    {"|https://whole.example/|", "https://whole.example/", Script, "|https://whole.example/|"},
    {"|https://whole.example/|", "https://whole.example/x", Script},
    // "^": one character that is no letter, digit or one of _-.%, or the end.
    {"/ad^", "http://a.example/ad?x", Image, "/ad^"},
    {"/ad^", "http://a.example/ad", Image, "/ad^"},
    {"/ad^", "http://a.example/ad/", Image, "/ad^"},
    {"/ad^", "http://a.example/ads"},
    {"/ad^", "http://a.example/ad.js"},
    {"/ad^", "http://a.example/ad-x"},
    {"/ad^", "http://a.example/ad_x"},
    {"/ad^", "http://a.example/ad%20"},
    {"^counter^", "http://a.example/counter/x", Image, "^counter^"},
    {"^counter^", "http://a.example/hitcounter/x", Image},
    // "*": any run, also an empty one, also across the host.
    {"/banner/*/img^", "http://a.example/banner/1/2/img?x", Image, "/banner/*/img^"},
    {"/banner/*/img^", "http://a.example/banner//img", Image, "/banner/*/img^"},
    {"/banner/*/img^", "http://a.example/banner/img"},
    {"||cdn.example^*/pixel.", "https://cdn.example/a/b/pixel.gif", Image,
     "||cdn.example^*/pixel."},
    {"ads*.js", "http://a.example/adsense123.js", Script, "ads*.js"},
    {"ads*.js", "http://a.example/ad.js"},
    // A plain substring, anywhere, whatever the letter case (of the token index's hard cases:
    // a run of letters that begins or ends in the middle of one of the URL's).
    {"&ev=PageView&", "http://x.example/tr?a=1&EV=pageview&b=2", Image, "&ev=PageView&"},
    {"analytics.js", "http://x.example/js/myanalytics.js", Script, "analytics.js"},
    {"-ad-banner.", "http://x.example/top-ad-banner.png", Image, "-ad-banner."},
    {"/adserver", "http://x.example/adservers/x", Script, "/adserver"},
    {"/adserver", "http://x.example/ad-server/x", Script},
    // A token that stands more than once in the URL: each place it stands may start a match.
    {"/ad/banner.", "http://x.example/ad/ad/banner.gif", Image, "/ad/banner."},
    {"/ad/banner.", "http://ad.example/banner/ad/x.gif", Image},
    {"||ad.example/ad/", "http://ad.ad.example/ad/ad/", Image, "||ad.example/ad/"},
    {"|http://ad.example/ad|", "http://ad.example/ad/ad", Image},
    // match-case: letter case counts, and only then.
    {"/Pixel.gif$match-case", "http://x.example/Pixel.gif", Image, "/Pixel.gif$match-case"},
    {"/Pixel.gif$match-case", "http://x.example/pixel.gif", Image},
    {"/Pixel.gif", "http://x.example/PIXEL.GIF", Image, "/Pixel.gif"},
    // Types: a rule names those it applies to, or those it does not ("~"); none: all.
    {"||facebook.com/tr?$image", "https://www.facebook.com/tr?id=1&ev=PageView", Image,
     "||facebook.com/tr?$image"},
    {"||facebook.com/tr?$image", "https://www.facebook.com/tr?id=1&ev=PageView", Script},
    {"||facebook.com/tr?$image", "https://www.facebook.com/tr?id=1", XmlHttpRequest},
    {"||multi.example^$script,subdocument", "http://multi.example/", Subdocument,
     "||multi.example^$script,subdocument"},
    {"||multi.example^$script,subdocument", "http://multi.example/", Stylesheet},
    {"||not.example^$~script", "http://not.example/", Image, "||not.example^$~script"},
    {"||not.example^$~script", "http://not.example/", Script},
    {"||both.example^$image,~image", "http://both.example/", Image},
    {"||any.example^", "http://any.example/", Ping, "||any.example^"},
    {"||any.example^", "http://any.example/", Other, "||any.example^"},
    {"||quantserve.com^$script", "https://secure.quantserve.com/quant.js", Script,
     "||quantserve.com^$script"},
    {"||quantserve.com^$script", "https://pixel.quantserve.com/pixel.gif", Image},
    {"||page.example^$~document", "http://page.example/", Object, "||page.example^$~document"},
    {"||sock.example^$xmlhttprequest,websocket", "http://sock.example/", XmlHttpRequest,
     "||sock.example^$xmlhttprequest,websocket"},
    // third-party and first-party, by registrable domain.
    {"||tp.example^$third-party", "http://tp.example/x", Image, "||tp.example^$third-party"},
    {"||tp.example^$third-party", "http://tp.example/x", Image, "", "www.tp.example"},
    {"||tp.example^$3p", "http://cdn.tp.example/x", Image, "", "tp.example"},
    {"||tp.example^$~third-party", "http://tp.example/x", Image, "", MiniHome},
    {"||tp.example^$~third-party", "http://a.tp.example/x", Image, "||tp.example^$~third-party",
     "b.tp.example"},
    {"||tp.example^$1p", "http://tp.example/x", Image, "||tp.example^$1p", "tp.example"},
    {"/own.js$~third-party", "http://minihome.minihome.example/own.js", Script,
     "/own.js$~third-party"},
    {"/own.js$~third-party", "http://other.minihome.example/own.js", Script,
     "/own.js$~third-party"},
    {"/own.js$third-party", "http://other.minihome.example/own.js", Script},
    // Two hosts under one public suffix of two labels are strangers to each other.
    {"/kr.js$third-party", "http://b.co.kr/kr.js", Script, "/kr.js$third-party", "a.co.kr"},
    {"/kr.js$third-party", "http://x.a.co.kr/kr.js", Script, "", "y.a.co.kr"},
    {"/ip.js$third-party", "http://127.0.0.1:8080/ip.js", Script, "", "127.0.0.1"},
    {"/ip.js$third-party", "http://10.0.0.1/ip.js", Script, "/ip.js$third-party", "127.0.0.1"},
    // domain=: the page's host or a domain it lies under; "~" takes one out.
    {"/dom.js$domain=minihome.example", "http://x.example/dom.js", Script,
     "/dom.js$domain=minihome.example"},
    {"/dom.js$domain=minihome.example", "http://x.example/dom.js", Script, "", "other.example"},
    {"/dom.js$domain=other.example|minihome.minihome.example", "http://x.example/dom.js", Script,
     "/dom.js$domain=other.example|minihome.minihome.example"},
    {"/dom.js$domain=example|~minihome.example", "http://x.example/dom.js", Script},
    {"/dom.js$domain=example|~minihome.example", "http://x.example/dom.js", Script,
     "/dom.js$domain=example|~minihome.example", "www.example"},
    {"/dom.js$domain=~minihome.example", "http://x.example/dom.js", Script},
    {"/dom.js$domain=~minihome.example", "http://x.example/dom.js", Script,
     "/dom.js$domain=~minihome.example", "other.example"},
    {"/dom.js$domain=mini.example", "http://x.example/dom.js", Script, "", "minimini.example"},
    {"/dom.js$domain=minihome.*", "http://x.example/dom.js", Script, "/dom.js$domain=minihome.*",
     "www.minihome.co.kr"},
    {"$script,domain=minihome.example", "http://any.example/x.js", Script,
     "$script,domain=minihome.example"},
    {"$script,domain=minihome.example", "http://any.example/x.png", Image},
    // Rules of a form not matched never block.
    {"||redirect.example^$script,redirect=noop.js", "http://redirect.example/x.js", Script},
    {"||popup.example^$popup", "http://popup.example/", Subdocument},
    {"||doc.example^$document", "http://doc.example/", Subdocument},
    {"||font.example^$font", "http://font.example/", Other},
    {"/regular\\.example/", "http://regular.example/", Script},
    {"cosmetic.example##.banner", "http://cosmetic.example/##.banner", Script},
    {"! ||comment.example^", "http://comment.example/", Script},
    {"||empty-domain.example^$domain=", "http://empty-domain.example/", Script},
};

// Holds no state; it only ties the row type to the test. The matcher is built in the test body, so
// no row sees the rules of another.
class MatchTest : public testing::TestWithParam<TMatchCase> {};

// Runs once per row of MatchCases and checks three answers that must agree: the rule's text, the
// blocking flag and the title of the list.
TEST_P(MatchTest, BlocksAsTheRuleSays) {
  const TMatchCase& Case = GetParam();
  TFilterRules Rules;
  Rules.AddList(Case.Rules, QStringLiteral("Test"));
  const TFilterRules::TMatch Match =
      Rules.Match(QString::fromLatin1(Case.Url), Case.Type, QString::fromLatin1(Case.PageHost));
  // For a row that expects no block this compares with "", which in Qt equals a null string as
  // well as an empty one.
  EXPECT_EQ(Match.Rule, QLatin1StringView(Case.Blocked));
  // Tests the first character of Blocked: a terminating zero there means the row expects no rule.
  EXPECT_EQ(Match.Blocks(), *Case.Blocked != 0);
  // The title may be set only together with a block; a request that passes must not name the list
  // that was searched.
  EXPECT_EQ(Match.ListTitle, Match.Blocks() ? QStringLiteral("Test") : QString());
}

// GoogleTest numbers the tests by position in the array, as in
// FilterRules/MatchTest.BlocksAsTheRuleSays/0. A row put in the middle renumbers those after it,
// which matters to filters that pick a test by number.
INSTANTIATE_TEST_SUITE_P(FilterRules, MatchTest, testing::ValuesIn(MatchCases));

// Exceptions and important, across the lists of one matcher: the list that blocks and the list
// that excepts need not be one.
struct TPrecedenceCase {
  const char* Url;
  TRequestType Type;
  const char* Blocked;  // the rule, "" for none
  // Read only when Blocked is not empty, so rows that expect no block can leave it at "First"
  // although no title is expected of them.
  const char* List = "First";
};

// Leaves out the expected rule and list, which the failed comparison prints anyway.
void PrintTo(const TPrecedenceCase& Case, std::ostream* Out) {
  *Out << Case.Url << " as " << RequestTypeName(Case.Type).data();
}

// Added first, so its rules stand before those of SecondList. It holds blocking rules only; what
// excepts them is in the other list, which makes each exception work across lists.
const QByteArray FirstList =
    "||ex.example^\n"
    "||typed.example^\n"
    "||imp.example^$important\n"
    "||both.example/first.js\n"
    "||party.example^\n";
const QByteArray SecondList =
    "@@||ex.example/ok/\n"
    "@@||typed.example^$image\n"
    "@@||imp.example^\n"
    "||both.example^\n"
    "||late.example^\n"
    "||late.example/first\n"
    "@@||party.example^$~third-party\n"
    "@@||never.example^\n";

class PrecedenceTest : public testing::TestWithParam<TPrecedenceCase> {};

const TPrecedenceCase PrecedenceCases[] = {
    {"http://ex.example/bad.js", Script, "||ex.example^"},
    {"http://ex.example/ok/fine.js", Script, ""},
    {"http://typed.example/x", Script, "||typed.example^"},
    {"http://typed.example/x", Image, ""},
    {"http://imp.example/x", Script, "||imp.example^$important"},
    // Of two blocking rules, the one that stands first.
    {"http://both.example/first.js", Script, "||both.example/first.js"},
    {"http://both.example/other.js", Script, "||both.example^", "Second"},
    {"http://late.example/first", Script, "||late.example^", "Second"},
    {"http://party.example/x", Script, "||party.example^"},
    {"http://never.example/x", Script, ""},
};

TEST_P(PrecedenceTest, AnExceptionWinsAndImportantWinsOverIt) {
  TFilterRules Rules;
  Rules.AddList(FirstList, QStringLiteral("First"));
  Rules.AddList(SecondList, QStringLiteral("Second"));
  const TPrecedenceCase& Case = GetParam();
  const TFilterRules::TMatch Match =
      Rules.Match(QString::fromLatin1(Case.Url), Case.Type, QString::fromLatin1(MiniHome));
  EXPECT_EQ(Match.Rule, QLatin1StringView(Case.Blocked));
  EXPECT_EQ(Match.ListTitle, *Case.Blocked ? QString::fromLatin1(Case.List) : QString());
}

INSTANTIATE_TEST_SUITE_P(FilterRules, PrecedenceTest, testing::ValuesIn(PrecedenceCases));

// A page-host exception of the page itself: the rule that lets the request through is judged
// from the mini-homepage, so from another page the block stands.
TEST(FilterRules, AFirstPartyExceptionCountsOnlyOnItsOwnSite) {
  TFilterRules Rules;
  Rules.AddList(FirstList, QStringLiteral("First"));
  Rules.AddList(SecondList, QStringLiteral("Second"));
  EXPECT_FALSE(Rules.Match(u"http://party.example/x", Script, u"www.party.example").Blocks());
  EXPECT_TRUE(Rules.Match(u"http://party.example/x", Script, u"other.example").Blocks());
}

// Every kind of line, counted as it is read.
TEST(FilterRules, CountsEveryLineOfAListByKind) {
  TFilterRules Rules;
  // Some lines also test how the text is split: one ends in "\r\n", one has blanks on both sides,
  // one is empty, and the last has no line end. A new line in this text needs its kind's count
  // below raised with it.
  Rules.AddList(
      "[Adblock Plus 2.0]\n"
      "! Title: Small\n"
      "\n"
      "||block.example^\n"
      "/path/block.js\r\n"
      "  ||blanks.example^$third-party  \n"
      "@@||exception.example^$image\n"
      "||redirect.example^$redirect=noop.js\n"
      "||popup.example^$popup\n"
      "||remove.example^$removeparam=utm\n"
      "||csp.example^$csp=script-src 'none'\n"
      "@@||hide.example^$generichide\n"
      "/regular[0-9]\\.js/\n"
      "/regular[0-9]\\.js/$script\n"
      "example.com##.banner\n"
      "example.com#@#.banner\n"
      "example.com#?#div:has(> .ad)\n"
      "example.com#$#body { color: red; }\n"
      "example.com##+js(noeval)\n"
      "||bad.example^$domain=|a.example\n"
      "||revoked.example^$image\n"
      "||revoked.example^$image,badfilter\n"
      "||last.example^",
      QStringLiteral("Small"));
  const std::vector<TFilterRules::TCounts> Counts = Rules.Counts();
  // Stops the test here if the size is wrong, since the lines below index Counts[0].
  ASSERT_EQ(Counts.size(), 1u);
  EXPECT_EQ(Counts[0].Title, QStringLiteral("Small"));
  // block, path, blanks, revoked and last. The revoked rule is still counted under the kind it was
  // read as; its loss shows in Revoked and Taken.
  EXPECT_EQ(Counts[0].Of(TRuleKind::Block), 5);
  EXPECT_EQ(Counts[0].Of(TRuleKind::Exception), 1);
  EXPECT_EQ(Counts[0].Of(TRuleKind::Revocation), 1);
  EXPECT_EQ(Counts[0].Revoked, 1);
  // The line with $generichide is an exception by its "@@", yet counts here: an option that is not
  // supported decides the kind before the exception mark does.
  EXPECT_EQ(Counts[0].Of(TRuleKind::UnsupportedOption), 5);
  EXPECT_EQ(Counts[0].Of(TRuleKind::RegularExpression), 2);
  EXPECT_EQ(Counts[0].Of(TRuleKind::Cosmetic), 5);
  EXPECT_EQ(Counts[0].Of(TRuleKind::Malformed), 1);
  // The "[Adblock Plus 2.0]" header, the title line and the empty line. With these the kinds add
  // up to 5+1+1+5+2+5+1+3 = 23, the number of lines in the text, so each line is counted once.
  EXPECT_EQ(Counts[0].Of(TRuleKind::Comment), 3);
  // Rules in force: 5 blocking and 1 exception, less the 1 revoked. That it equals the Block count
  // is chance.
  EXPECT_EQ(Counts[0].Taken(), 5);
  EXPECT_EQ(Rules.Size(), 5);
  EXPECT_TRUE(Rules.Match(u"https://last.example/", Image, u"x.example").Blocks());
  EXPECT_FALSE(Rules.Match(u"https://revoked.example/", Image, u"x.example").Blocks());
  // The reported text has lost the blanks that surround the rule in the list.
  EXPECT_EQ(Rules.Match(u"https://blanks.example/", Image, u"x.example").Rule,
            QLatin1StringView("||blanks.example^$third-party"));
}

// A rule the matcher cannot read is passed over and counted, whatever stands in it, and the
// rules around it are read as if it were not there.
TEST(FilterRules, PassesOverARuleItCannotRead) {
  const QByteArray Unreadable[] = {
      "||long.example/" + QByteArray(70000, 'a'),  // beyond what a rule's offsets hold
      "||bad.example^$domain=",
      "||bad.example^$domain=a.example||b.example",
      "||bad.example^$domain=~",
      "||bad.example^$domain=a.example,domain=b.example",
      "||bad.example^$third-party,~third-party",
      "||bad.example^$1p,3p",
  };
  for (const QByteArray& Line : Unreadable) {
    TFilterRules Rules;
    Rules.AddList("||before.example^\n" + Line + "\n||after.example^", QStringLiteral("Test"));
    const TFilterRules::TCounts Counts = Rules.Counts().at(0);
    EXPECT_EQ(Counts.Of(TRuleKind::Malformed), 1) << Line.left(60).toStdString();
    EXPECT_EQ(Counts.Taken(), 2) << Line.left(60).toStdString();
    for (const char16_t* Url : {u"http://before.example/", u"http://after.example/"})
      EXPECT_TRUE(Rules.Match(Url, Script, u"x.example").Blocks()) << Line.left(60).toStdString();
    EXPECT_FALSE(Rules.Match(u"http://bad.example/", Script, u"a.example").Blocks())
        << Line.left(60).toStdString();
  }
}

// A list may take back a rule of a list added before it, and only that rule as written.
TEST(FilterRules, ARevocationTakesBackTheSameRuleInAnyList) {
  TFilterRules Rules;
  Rules.AddList(
      "||one.example^$script\n||two.example^\n@@||three.example/ok$image\n||three.example^\n",
      QStringLiteral("First"));
  // Three revocations, of which two find their rule. "||two.example^$image" is not the text of any
  // rule in First, where that rule has no options, so it takes nothing back, not even for images.
  Rules.AddList(
      "||one.example^$script,badfilter\n||two.example^$image,badfilter\n"
      "@@||three.example/ok$image,badfilter\n",
      QStringLiteral("Second"));
  EXPECT_FALSE(Rules.Match(u"http://one.example/", Script, u"x.example").Blocks());
  EXPECT_TRUE(Rules.Match(u"http://two.example/", Image, u"x.example").Blocks());
  // With its exception revoked, "||three.example^" blocks the /ok address again.
  EXPECT_TRUE(Rules.Match(u"http://three.example/ok", Image, u"x.example").Blocks());
  const std::vector<TFilterRules::TCounts> Counts = Rules.Counts();
  // The loss is booked on the list that held the rules, not on the one that revoked them: First
  // read 4 rules and keeps 2.
  EXPECT_EQ(Counts[0].Revoked, 2);
  EXPECT_EQ(Counts[0].Taken(), 2);
  EXPECT_EQ(Counts[1].Of(TRuleKind::Revocation), 3);
  EXPECT_EQ(Rules.Size(), 2);
}

// A URL is matched on its first 4,096 characters, whatever follows.
TEST(FilterRules, ALongUrlIsMatchedOnItsStart) {
  TFilterRules Rules;
  Rules.AddList("/tail.js|\n/head.js\n", QStringLiteral("Test"));
  const QString Padding(4000, u'a');
  const QString Within = QStringLiteral("http://x.example/") + Padding + QStringLiteral("/head.js");
  const QString Beyond = QStringLiteral("http://x.example/") + Padding + QString(200, u'b') +
                         QStringLiteral("/head.js");
  EXPECT_TRUE(Rules.Match(Within, Script, u"x.example").Blocks());
  EXPECT_FALSE(Rules.Match(Beyond, Script, u"x.example").Blocks());
  // Cut at 4,096, a URL that ends in the rule's pattern further on no longer ends there.
  EXPECT_FALSE(Rules.Match(Beyond + QStringLiteral("/tail.js"), Script, u"x.example").Blocks());
}

// The matcher is const, so Match, Size and Counts must all work on one that was never given a
// list.
TEST(FilterRules, AnEmptyMatcherBlocksNothing) {
  const TFilterRules Rules;
  EXPECT_FALSE(Rules.Match(u"http://wcs.naver.net/wcslog.js", Script, u"x.example").Blocks());
  EXPECT_EQ(Rules.Size(), 0);
  EXPECT_TRUE(Rules.Counts().empty());
}

// The lists that ship: trackers of today's embed codes, and an ordinary picture of a host that
// also serves a tracker.
struct TBundledCase {
  const char* Url;
  TRequestType Type;
  // Only the verdict, not the rule: which line of the shipped lists blocks a URL may change while
  // the verdict stays.
  bool Blocked;
};

void PrintTo(const TBundledCase& Case, std::ostream* Out) {
  *Out << Case.Url << " as " << RequestTypeName(Case.Type).data();
}

class BundledTest : public testing::TestWithParam<TBundledCase> {};

// The expected verdicts depend on the content of the lists, so a list update can fail a row with
// the matcher unchanged. The two t1.daumcdn.net rows belong together: the script is blocked and
// the picture passes, which a rule for the whole host could not give.
const TBundledCase BundledCases[] = {
    {"https://wcs.naver.net/wcslog.js", Script, true},
    {"https://t1.daumcdn.net/kas/static/kp.js", Script, true},
    // EasyPrivacy's "||facebook.com/tr?$image" stands beside "||facebook.com/tr?" of no type.
    {"https://www.facebook.com/tr?id=123&noscript=1", Image, true},
    {"https://www.facebook.com/tr?id=123&noscript=1", Subdocument, true},
    {"https://connect.facebook.net/en_US/fbevents.js", Script, true},
    {"https://www.googletagmanager.com/gtag/js?id=G-XXXXXXX", Script, true},
    {"https://t1.daumcdn.net/cfile/tistory/abc.jpg", Image, false},
    {"https://www.youtube.com/embed/dQw4w9WgXcQ", Subdocument, false},
    {"https://fonts.googleapis.com/css2?family=Nanum+Gothic", Stylesheet, false},
};

TEST_P(BundledTest, JudgesTodaysEmbedCodes) {
  const TBundledCase& Case = GetParam();
  const TFilterRules::TMatch Match = BundledFilterRules().Match(
      QString::fromLatin1(Case.Url), Case.Type, u"minihome.minihome.example");
  // On failure the message adds the rule that matched, which names the culprit when a request is
  // blocked by mistake; it is empty when nothing blocked.
  EXPECT_EQ(Match.Blocks(), Case.Blocked) << QString(Match.Rule).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FilterRules, BundledTest, testing::ValuesIn(BundledCases));

// The matcher reads every list the manifest gives the network-rule role, in its order:
// EasyPrivacy, then EasyList.
TEST(FilterRules, TheBundledListsAreEasyPrivacyThenEasyList) {
  const TFilterRules& Rules = BundledFilterRules();
  const std::vector<TFilterRules::TCounts> Counts = Rules.Counts();
  std::vector<QString> Named;
  for (const TBundledList& List : BundledLists())
    if (List.Has(TListRole::NetworkRules)) Named.push_back(List.Title);
  ASSERT_EQ(Counts.size(), Named.size());
  for (size_t I = 0; I < Counts.size(); ++I) EXPECT_EQ(Counts[I].Title, Named[I]);
  ASSERT_GE(Counts.size(), 2u);
  EXPECT_EQ(Counts[0].Title, QStringLiteral("EasyPrivacy"));
  EXPECT_EQ(Counts[1].Title, QStringLiteral("EasyList"));
  for (const TFilterRules::TCounts& List : {Counts[0], Counts[1]}) {
    EXPECT_GT(List.Of(TRuleKind::Block), 10000) << List.Title.toStdString();
    EXPECT_GT(List.Of(TRuleKind::Exception), 100) << List.Title.toStdString();
  }
  EXPECT_EQ(Rules.Match(u"https://wcs.naver.net/wcslog.js", Script, u"minihome.minihome.example")
                .ListTitle,
            QStringLiteral("EasyPrivacy"));
  EXPECT_EQ(&BundledFilterRules(), &Rules);
}

}  // namespace
