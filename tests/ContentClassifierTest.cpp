// The content classifier: its findings, their reasons and counts, its tables, and known embeds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "net/BuildSettings.h"
#include "scan/ContentClassifier.h"
#include "scan/FilterRules.h"
#include "scan/LoggerSignatures.h"
#include "scan/PostRequests.h"
#include "scan/ScanState.h"
#include "scan/TrackerHosts.h"
#include "scan/TrackerSignatures.h"
#include "support/QtPrinters.h"
#include "text/ExString.h"
#include "ui/MainForm.h"

namespace {

const QString Description = QStringLiteral("다이어리 - 첫 글 (2009.01.28)");
const char* const LikelyLabel = "[높은 가능성] ";
const QString Likely = QString::fromUtf8(LikelyLabel);

// Every case starts from a fresh scan.
class ClassifierFixture : public testing::Test {
 protected:
  void SetUp() override {
    StopFlag = 0;
    TrackerCount = 0;
    SuspectCount = 0;
    ThreatLevel = 0;
  }
  TMainForm Form;
};

struct TClassifyCase {
  const char* Name;
  const char* Content;  // as the crawlers pass it: ASCII letters already upper case
  int32_t Level;
  const char* Label;  // the logged line's beginning; nullptr for level 0
};

void PrintTo(const TClassifyCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Put behind a content, it lets the tag tests run while the tag in front stays the first tag.
#define SCRIPT_LATER " <SCRIPT>X()</SCRIPT>"
#define TINY_FLASH "<EMBED SRC=A.SWF WIDTH=1 HEIGHT=1>"

const TClassifyCase Cases[] = {
    // Known trackers.
    {"Key", "<SCRIPT SRC=\"HTTP://WWW.STATCOUNTER.COM/COUNTER.JS\"></SCRIPT>", 3,
     "[http://statcounter.com] "},
    {"TwoKeysTableOrderWins", "HISTATS.COM AND STATCOUNTER.COM", 3, "[http://statcounter.com] "},
    {"KeyBeatsHiddenTag", "<IFRAME STYLE=\"DISPLAY:NONE\">WHOS.AMUNG.US" SCRIPT_LATER, 3,
     "[http://whos.amung.us] "},
    {"PrefixKeyOneEnding", "<IMG SRC=HTTP://WWW.SHINYSTAT.COM/A.GIF>", 3,
     "[http://shinystat.com] "},
    {"PrefixKeyOtherEnding", "<IMG SRC=HTTP://WWW.SHINYSTAT.IT/A.GIF>", 3,
     "[http://shinystat.com] "},
    {"LowerCaseKeyIsTheCallersDuty", "statcounter.com", 0, nullptr},
    // Known by the tracker list: the host of a URL in a tag, or a domain it lies under.
    {"ListedHostOfGoogleTag",
     "<!-- GOOGLE TAG (GTAG.JS) -->\r\n"
     "<SCRIPT ASYNC SRC=\"HTTPS://WWW.GOOGLETAGMANAGER.COM/GTAG/JS?ID=G-X1\"></SCRIPT>\r\n"
     "<SCRIPT>WINDOW.DATALAYER = WINDOW.DATALAYER || [];\r\n"
     "FUNCTION GTAG(){DATALAYER.PUSH(ARGUMENTS);}\r\n"
     "GTAG('JS', NEW DATE()); GTAG('CONFIG', 'G-X1');</SCRIPT>",
     3, "[http://www.googletagmanager.com] "},
    {"ListedHostItself", "<SCRIPT ASYNC SRC=\"//GC.ZGO.AT/COUNT.JS\"></SCRIPT>", 3,
     "[http://gc.zgo.at] "},
    {"HostUnderAListedDomain", "<IMG SRC=\"HTTPS://MINE.GOATCOUNTER.COM/COUNT?P=/DIARY\">", 3,
     "[http://mine.goatcounter.com] "},
    {"ListedHostBehindAUserAndBeforeAPort", "<IMG SRC=\"HTTP://ME:PW@GC.ZGO.AT:443/X.GIF\">", 3,
     "[http://gc.zgo.at] "},
    {"ListedHostWithAFinalDot", "<IMG SRC=HTTP://GC.ZGO.AT./X.GIF>", 3, "[http://gc.zgo.at] "},
    {"ListedHostInAnAllowedDomain", "<IMG SRC=\"HTTP://LCS.NAVER.COM/M?U=1\" WIDTH=1 HEIGHT=1>", 3,
     "[http://lcs.naver.com] "},
    {"ListedHostInATagBeatsScriptSource",
     "<SCRIPT>J.SRC='HTTPS://WWW.GOOGLETAGMANAGER.COM/GTM.JS?ID='+I;</SCRIPT><NOSCRIPT>"
     "<IFRAME SRC=\"HTTPS://WWW.GOOGLETAGMANAGER.COM/NS.HTML?ID=GTM-X1\" HEIGHT=\"0\" "
     "WIDTH=\"0\" STYLE=\"DISPLAY:NONE\"></IFRAME></NOSCRIPT>",
     3, "[http://www.googletagmanager.com] "},
    {"SignatureBeatsAnEarlierListedHost",
     "<SCRIPT SRC=\"//GC.ZGO.AT/COUNT.JS\"></SCRIPT> HISTATS.COM", 3, "[http://histats.com] "},
    // statcounter.com is listed too: the signature names it.
    {"SignatureAndListNameOneHost", "<IMG SRC=\"HTTP://C.STATCOUNTER.COM/1/0/A/0/\">", 3,
     "[http://statcounter.com] "},
    // Not by the list: a listed name that is not a URL's host in a tag.
    {"ListedHostInAQuery", "<A HREF=\"HTTP://PHOTO.EXAMPLE/GO?TO=HTTPS://GC.ZGO.AT/\">", 0,
     nullptr},
    {"ListedNameInAQuery", "<A HREF=\"HTTP://PHOTO.EXAMPLE/GO?TO=GC.ZGO.AT\">", 0, nullptr},
    {"ListedNameInAPath", "<IMG SRC=\"HTTP://PHOTO.EXAMPLE/GC.ZGO.AT/A.JPG\">", 0, nullptr},
    {"ListedHostBehindSlashesOfAPath", "<IMG SRC=HTTP://PHOTO.EXAMPLE//GC.ZGO.AT/A.JPG>", 0,
     nullptr},
    {"ListedHostAsAUserName", "<IMG SRC=\"HTTP://GC.ZGO.AT@PHOTO.EXAMPLE/A.JPG\">", 0, nullptr},
    {"ListedNameWithoutADotBefore", "<IMG SRC=\"HTTP://NOTGOOGLETAGMANAGER.COM/A.GIF\">", 0,
     nullptr},
    {"ListedHostOutsideATag", "<P>MY COUNTER: HTTPS://GC.ZGO.AT/COUNT.JS</P>", 0, nullptr},
    // Script source and the script gate.
    {"SourceSetByScriptWithoutTag", "IMG.SRC='HTTP://X/'", 2, LikelyLabel},
    {"NoScriptHiddenFrame", "<IFRAME STYLE=\"DISPLAY:NONE\" SRC=\"HTTP://X/\">", 0, nullptr},
    {"NoScriptTinyFlash", TINY_FLASH, 0, nullptr},
    // The tag tests, row by row.
    {"SingleQuotedScript", "<IMG SRC=X.GIF LANG='SCRIPT'>" SCRIPT_LATER, 2, LikelyLabel},
    {"DoubleQuotedScript", "<IFRAME NAME=\"SCRIPT\">" SCRIPT_LATER, 2, LikelyLabel},
    {"DisplayNoneWithBlank", "<IFRAME STYLE=\"DISPLAY: NONE\">" SCRIPT_LATER, 2, LikelyLabel},
    {"DisplayNone", "<IFRAME STYLE=\"DISPLAY:NONE\">" SCRIPT_LATER, 2, LikelyLabel},
    {"TinyButNotEmbed", "<IMG SRC=A.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0, nullptr},
    {"TinyButNotFlash", "<EMBED SRC=A.MP3 WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0, nullptr},
    {"AllowedPortal", "<EMBED SRC=HTTP://FLASH.NAVER.COM/A.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0,
     nullptr},
    {"AllowedOtherPortal", "<EMBED SRC=HTTP://TV.DAUM.NET/A.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0,
     nullptr},
    {"AllowedService",
     "<EMBED SRC=HTTP://IMG." SENTAVI_SERVICE_DOMAIN "/A.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0,
     nullptr},
    // Only a URL's host allows: the domain itself or a name under it, up to the host's end.
    {"AllowedDomainItself", "<EMBED SRC='HTTP://NAVER.COM/A.SWF' WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0,
     nullptr},
    {"AllowedHostWithPort", "<EMBED SRC=//WWW.NAVER.COM:80/A.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 0,
     nullptr},
    {"AllowedHostAtTagEnd", "<EMBED SRC=A.SWF WIDTH=1 HEIGHT=1 DATA=HTTP://NAVER.COM>" SCRIPT_LATER,
     0, nullptr},
    {"AllowedDomainInQuery",
     "<EMBED SRC=\"HTTP://TRACK.EXAMPLE/T.SWF?REF=NAVER.COM\" WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"AllowedDomainEndsLongerName",
     "<EMBED SRC=HTTP://NOTNAVER.COM/T.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2, LikelyLabel},
    {"AllowedDomainAsFirstLabels",
     "<EMBED SRC=HTTP://NAVER.COM.TRACK.EXAMPLE/T.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"AllowedDomainInPath",
     "<EMBED SRC=HTTP://TRACK.EXAMPLE/NAVER.COM/T.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"AllowedDomainBehindSlashesOfAQuery",
     "<EMBED SRC=\"HTTP://TRACK.EXAMPLE/T.SWF?NEXT=//NAVER.COM\" WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"AllowedDomainAsAUserName",
     "<EMBED SRC=HTTP://NAVER.COM@TRACK.EXAMPLE/T.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"AllowedDomainWithoutSlashes", "<EMBED SRC=NAVER.COM/T.SWF WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"NotAnIOrETag", "<DIV STYLE=\"DISPLAY:NONE\">" SCRIPT_LATER, 0, nullptr},
    {"TagBeginningWithBlank", "< IFRAME STYLE=\"DISPLAY:NONE\">" SCRIPT_LATER, 0, nullptr},
    {"EndTag", "</IFRAME STYLE=\"DISPLAY:NONE\">" SCRIPT_LATER, 0, nullptr},
    {"EmptyTagThenTinyFlash", "<> " TINY_FLASH SCRIPT_LATER, 2, LikelyLabel},
    {"IFlashTag", "<IMG SRC=A.SWF ALT=EMBED WIDTH=1 HEIGHT=1>" SCRIPT_LATER, 2, LikelyLabel},
    {"UnclosedTag", "SCRIPT <EMBED SRC=A.SWF WIDTH=1 HEIGHT=1", 0, nullptr},
    // The size test.
    {"NarrowWidthFirst", "<EMBED SRC=A.SWF WIDTH=4 HEIGHT=300>" SCRIPT_LATER, 2, LikelyLabel},
    {"NarrowWidthLast", "<EMBED SRC=A.SWF HEIGHT=300 WIDTH=4>" SCRIPT_LATER, 2, LikelyLabel},
    {"LowHeight", "<EMBED SRC=A.SWF HEIGHT=4 WIDTH=300>" SCRIPT_LATER, 2, LikelyLabel},
    {"ZeroSize", "<EMBED SRC=A.SWF WIDTH=0 HEIGHT=0>" SCRIPT_LATER, 2, LikelyLabel},
    {"QuotedValues", "<EMBED SRC=\"A.SWF\" WIDTH=\"300\" HEIGHT='1'>" SCRIPT_LATER, 2, LikelyLabel},
    {"BlankBeforeQuote", "<EMBED SRC=A.SWF WIDTH= '2' HEIGHT=300>" SCRIPT_LATER, 2, LikelyLabel},
    {"FiveByFive", "<EMBED WIDTH=5 HEIGHT=5 SRC=A.SWF>" SCRIPT_LATER, 0, nullptr},
    {"NoSizeIsLarge", "<EMBED SRC=A.SWF>" SCRIPT_LATER, 0, nullptr},
    {"ValueWithoutDigitsIsLarge", "<EMBED SRC=A.SWF WIDTH=X4 HEIGHT=300>" SCRIPT_LATER, 0, nullptr},
    {"NextAttributeDigitsStayOut", "<EMBED WIDTH=3 DATA2=X SRC=A.SWF HEIGHT=300>" SCRIPT_LATER, 2,
     LikelyLabel},
    {"FirstWidthCounts", "<EMBED SRC=A.SWF WIDTH=300 HEIGHT=300 WIDTH=1>" SCRIPT_LATER, 0, nullptr},
    {"ElevenDigitsAreLarge", "<EMBED SRC=A.SWF WIDTH=12345678901 HEIGHT=300>" SCRIPT_LATER, 0,
     nullptr},
    {"ElevenDigitsThenTinyTag",
     "<EMBED SRC=A.SWF WIDTH=12345678901 HEIGHT=300> " TINY_FLASH SCRIPT_LATER, 2, LikelyLabel},
    {"HugeWidthTinyHeight",
     "<EMBED SRC=A.SWF WIDTH=9999999999999999999999999999999999999999 HEIGHT=1>" SCRIPT_LATER, 2,
     LikelyLabel},
    // Tags written without anything between them.
    {"TagRightBehindFirstTag", "<P>" TINY_FLASH SCRIPT_LATER, 2, LikelyLabel},
    {"TagRightBehindLaterTag", "<B>X</B>" TINY_FLASH SCRIPT_LATER, 2, LikelyLabel},
};

class ClassifyTest : public ClassifierFixture, public testing::WithParamInterface<TClassifyCase> {};

TEST_P(ClassifyTest, LogsAndCountsTheFinding) {
  const TClassifyCase& Case = GetParam();
  Form.InspectContent(QString::fromUtf8(Case.Content), Description);
  const QString Expected = Case.Label ? QString::fromUtf8(Case.Label) + Description : QString();
  EXPECT_EQ(Form.Memo_Result->Text(), Expected);
  EXPECT_EQ(TrackerCount, Case.Level == 3 ? 1 : 0);
  EXPECT_EQ(SuspectCount, Case.Level == 2 ? 1 : 0);
  EXPECT_EQ(ThreatLevel, Case.Level);
  EXPECT_EQ(StopFlag, 0);
  // Every finding says why, in a text a tool tip can hold.
  const QString Reason =
      ClassifyContent(QString::fromUtf8(Case.Content), Description).Reason.Text();
  EXPECT_EQ(Reason.isEmpty(), Case.Level == 0) << Reason.toStdString();
  EXPECT_LE(Reason.size(), 300);
}

INSTANTIATE_TEST_SUITE_P(ContentClassifier, ClassifyTest, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TReasonCase {
  const char* Name;
  const char* Page;    // the item as the page wrote it; the classifier gets it upper-cased too
  const char* Reason;  // the rule, a line break, the quote; "" for no finding
};

void PrintTo(const TReasonCase& Case, std::ostream* Out) { *Out << Case.Name; }

#define FORTY "0123456789012345678901234567890123456789"

// The quote reads as the page wrote it: its own letters, from the "<" of the tag that matched,
// or from the beginning of the word a key stands in outside a tag.
const TReasonCase ReasonCases[] = {
    // A key in a tag: from the tag's "<", wherever in the tag the key stands.
    {"KeyInATag", "<SCRIPT SRC=\"HTTP://WWW.STATCOUNTER.COM/COUNTER.JS\"></SCRIPT>",
     "알려진 추적기 주소: STATCOUNTER.COM\n"
     "<SCRIPT SRC=\"HTTP://WWW.STATCOUNTER.COM/COUNTER.JS\"></SCRIPT>"},
    {"KeyInATagInThePagesLetters",
     "<p>Hi</p><script type=\"text/javascript\" src=\"http://www.StatCounter.com/counter.js\">"
     "</script>",
     "알려진 추적기 주소: STATCOUNTER.COM\n"
     "<script type=\"text/javascript\" src=\"http://www.StatCounter.com/counter.js\">\n"
     "</script>"},
    {"KeyInALaterTagOfTheSame",
     "<p>A</p><a href=\"/x\"><img alt=\"Flag\" src=\"//s01.FlagCounter.com/c\">",
     "알려진 추적기 주소: FLAGCOUNTER.COM\n<img alt=\"Flag\" src=\"//s01.FlagCounter.com/c\">"},
    {"PrefixKeyIsNamedAsItStands", "<img src=http://www.shinystat.it/a.gif>",
     "알려진 추적기 주소: SHINYSTAT.\n<img src=http://www.shinystat.it/a.gif>"},
    // A key in text: from the beginning of its word, right behind a tag or a blank.
    {"KeyInText", "<p>My counter: http://s01.flagcounter.com/count/Ab/hit.gif?u=Woojin</p>",
     "알려진 추적기 주소: "
     "FLAGCOUNTER.COM\nhttp://s01.flagcounter.com/count/Ab/hit.gif?u=Woojin</p>"},
    {"KeyRightBehindATag", "<b>Visit</b>Histats.com",
     "알려진 추적기 주소: HISTATS.COM\nHistats.com"},
    {"KeyInAScript", "<script>var u = \"Http://whos.amung.us/widget/ab\";</script>",
     "알려진 추적기 주소: WHOS.AMUNG.US\n\"Http://whos.amung.us/widget/ab\";</script>"},
    {"KeyAtTheStart", "histats.com/x", "알려진 추적기 주소: HISTATS.COM\nhistats.com/x"},
    {"KeyInTheMiddleOfALongWord", "abcde" FORTY "histats.com/x",
     "알려진 추적기 주소: HISTATS.COM\n…histats.com/x"},
    // A blocked request: the list and its rule as the list writes it, and the post from the "<"
    // of the tag that makes the request.
    {"ListedHost",
     "<p>Hi</p><script async src=\"https://www.GoogleTagManager.com/gtag/js?id=G-X1\"></script>",
     "추적기 목록 EasyPrivacy의 규칙: /gtag/js?\n"
     "<script async src=\"https://www.GoogleTagManager.com/gtag/js?id=G-X1\"></script>"},
    {"ListedHostByAThirdPartyRule", "<b>x</b><img src=//Mine.GoatCounter.com/count>",
     "추적기 목록 EasyPrivacy의 규칙: ||goatcounter.com^$third-party\n"
     "<img src=//Mine.GoatCounter.com/count>"},
    {"ScriptSource", "<script>img.src='http://x.example/photo/1.jpg?'+document.referrer</script>",
     "스크립트가 불러올 주소를 지정함: .SRC=\n"
     "img.src='http://x.example/photo/1.jpg?'+document.referrer</script>"},
    {"ScriptSourceInATag", "<img onload=\"this.src='http://x.example/c'\">",
     "스크립트가 불러올 주소를 지정함: .SRC=\n<img onload=\"this.src='http://x.example/c'\">"},
    // A suspect tag: the tag alone, from its "<" to its ">".
    {"SingleQuotedScript", "<P>HI</P><IMG SRC=X.GIF LANG='SCRIPT'>" SCRIPT_LATER,
     "따옴표로 싼 SCRIPT가 든 태그: 'SCRIPT'\n<IMG SRC=X.GIF LANG='SCRIPT'>"},
    {"DoubleQuotedScript", "<iframe name=\"script\">" SCRIPT_LATER,
     "따옴표로 싼 SCRIPT가 든 태그: \"SCRIPT\"\n<iframe name=\"script\">"},
    {"FirstMarkerInOrderIsNamed", "<IFRAME STYLE=\"DISPLAY:NONE\" NAME='SCRIPT'>" SCRIPT_LATER,
     "따옴표로 싼 SCRIPT가 든 태그: 'SCRIPT'\n<IFRAME STYLE=\"DISPLAY:NONE\" NAME='SCRIPT'>"},
    {"DisplayNoneWithBlank", "<Iframe Style=\"Display: None\">" SCRIPT_LATER,
     "숨김 처리된 태그: DISPLAY: NONE\n<Iframe Style=\"Display: None\">"},
    {"DisplayNone", "<IFRAME STYLE=\"DISPLAY:NONE\">" SCRIPT_LATER,
     "숨김 처리된 태그: DISPLAY:NONE\n<IFRAME STYLE=\"DISPLAY:NONE\">"},
    {"FlashSizeAsRead", "<embed src=a.swf width=4 height=300>" SCRIPT_LATER,
     "아주 작은 플래시 개체: 4×300 픽셀\n<embed src=a.swf width=4 height=300>"},
    {"UnstatedHeightReadsAs99", "<EMBED SRC=A.SWF WIDTH='1'>" SCRIPT_LATER,
     "아주 작은 플래시 개체: 1×99 픽셀\n<EMBED SRC=A.SWF WIDTH='1'>"},
    {"OnlyTheTagThatMatchedIsQuoted",
     "<p>Music</p><embed src=a.swf width=300 height=300> <P>"
     "<embed src=http://files.example.org/bgm/counter.swf width=1 height=1 autostart=true>"
     "<script>var played = true;</script>",
     "아주 작은 플래시 개체: 1×1 픽셀\n"
     "<embed src=http://files.example.org/bgm/counter.swf width=1 height=1\n"
     "autostart=true>"},
    // Line breaks and other control characters are blanks.
    {"ControlsBecomeBlanks", "<iframe\r\nstyle=\"display:none\"\tsrc=x>" SCRIPT_LATER,
     "숨김 처리된 태그: DISPLAY:NONE\n<iframe  style=\"display:none\" src=x>"},
    {"TrailingLineBreaksAreNoMore", "<p>x</p>\r\nhistats.com\r\n\r\n",
     "알려진 추적기 주소: HISTATS.COM\nhistats.com"},
    {"NothingFound", "<P>NOTHING HERE</P>" SCRIPT_LATER, ""},
};

class ReasonTest : public testing::TestWithParam<TReasonCase> {};

TEST_P(ReasonTest, NamesTheRuleAndQuotesTheMatchAsThePageWroteIt) {
  const TReasonCase& Case = GetParam();
  const QString Page = QString::fromUtf8(Case.Page);
  const TFinding Finding = ClassifyContent(UpperCaseAscii(Page), Description, Page);
  EXPECT_EQ(Finding.Reason.Text(), QString::fromUtf8(Case.Reason));
  // Only the quote reads the page's letters: what is found, its line and its rule are the same
  // as for the upper-cased content alone.
  const TFinding Upper = ClassifyContent(UpperCaseAscii(Page), Description);
  EXPECT_EQ(Finding.Level, Upper.Level);
  EXPECT_EQ(Finding.Line, Upper.Line);
  EXPECT_EQ(Upper.Reason.Rule, Finding.Reason.Rule);
  EXPECT_EQ(Upper.Reason.Excerpt, UpperCaseAscii(Finding.Reason.Excerpt));
}

INSTANTIATE_TEST_SUITE_P(ContentClassifier, ReasonTest, testing::ValuesIn(ReasonCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A page text whose length is not that of the upper-cased content is not its source: the
// quote comes from the upper-cased content then.
TEST(FindingReason, QuotesTheUpperCasedContentWithoutItsSource) {
  const QString Upper = QStringLiteral("<P>HISTATS.COM</P>");
  EXPECT_EQ(ClassifyContent(Upper, Description, QStringLiteral("<p>x</p>")).Reason.Text(),
            QStringLiteral("알려진 추적기 주소: HISTATS.COM\nHISTATS.COM</P>"));
}

// A long tag, a long post and a long address: at most 200 characters, cut where a word, a tag
// or a part of an address ends, in lines of at most 80 broken there too.
TEST(FindingReason, QuotesAtMost200CharactersCutAtABoundary) {
  const QString Tag = QStringLiteral("<Embed Src=A.swf Width=1 Height=1 Data=") +
                      QString(250, u'x') + QStringLiteral(">");
  const QString Post = Tag + QStringLiteral(SCRIPT_LATER);
  EXPECT_EQ(ClassifyContent(UpperCaseAscii(Post), Description, Post).Reason.Text(),
            QStringLiteral("아주 작은 플래시 개체: 1×1 픽셀\n<Embed Src=A.swf Width=1 Height=1…"));

  // Words: each line is whole words, the quote ends behind a whole word.
  QString Words = QStringLiteral("<p>");
  for (int I = 0; I < 30; ++I) Words += QStringLiteral("Lorem ipsum ");
  Words += QStringLiteral("StatCounter.com");
  for (int I = 0; I < 30; ++I) Words += QStringLiteral(" dolor sit amet");
  const QString Key = Words.mid(Words.indexOf(u"StatCounter"));
  const QStringList Lines =
      ClassifyContent(UpperCaseAscii(Words), Description, Words).Reason.Text().split(u'\n');
  ASSERT_EQ(Lines.size(), 4);
  EXPECT_EQ(Lines[0], QStringLiteral("알려진 추적기 주소: STATCOUNTER.COM"));
  ASSERT_TRUE(Lines[3].endsWith(QChar(0x2026)));
  const QString Quote = (Lines.mid(1).join(u' ')).chopped(1);
  EXPECT_TRUE(Key.startsWith(Quote)) << Quote.toStdString();
  EXPECT_EQ(Key[Quote.size()], u' ');
  EXPECT_LE(Quote.size(), 200);
  EXPECT_GT(Quote.size(), 200 - QStringLiteral(" dolor").size());
  for (const QString& Line : Lines.mid(1)) {
    EXPECT_LE(Line.size(), 81) << Line.toStdString();
    EXPECT_FALSE(Line.startsWith(u' ') || Line.endsWith(u' ')) << Line.toStdString();
  }

  // An address without blanks: broken behind its slashes.
  QString Address = QStringLiteral("http://www.statcounter.com");
  for (int I = 0; I < 30; ++I) Address += QStringLiteral("/abcdefgh");
  EXPECT_EQ(ClassifyContent(UpperCaseAscii(Address), Description, Address).Reason.Text(),
            QStringLiteral("알려진 추적기 주소: STATCOUNTER.COM\n") + Address.mid(0, 72) + u'\n' +
                Address.mid(72, 72) + u'\n' + Address.mid(144, 54) + QChar(0x2026));

  // Nothing to cut at: cut where the quote is full, on both sides of a key deep in the word.
  const QString Long = QString(1000, u'A') + QStringLiteral("GRABIFY.LINK") + QString(1000, u'B');
  EXPECT_EQ(ClassifyContent(Long, Description).Reason.Text(),
            QStringLiteral("알려진 추적기 주소: GRABIFY.LINK\n") + QChar(0x2026) +
                QStringLiteral("GRABIFY.LINK") + QString(68, u'B') + u'\n' + QString(80, u'B') +
                u'\n' + QString(40, u'B') + QChar(0x2026));
}

TEST(FindingReason, NeverCutsACharacterInHalf) {
  const QString Face = QString::fromUtf16(u"\U0001F600");
  // The 200th character is the first half of a pair: the quote stops before it.
  EXPECT_EQ(FindingReason(u"R", QString(199, u'A') + Face + QStringLiteral("B")).Text(),
            QStringLiteral("R\n") + QString(80, u'A') + u'\n' + QString(80, u'A') + u'\n' +
                QString(39, u'A') + QChar(0x2026));
  // Starting on the second half of a pair starts with the whole pair.
  EXPECT_EQ(FindingReason(u"R", QStringLiteral("A") + Face + QStringLiteral("B"), 2).Text(),
            QStringLiteral("R\n") + QChar(0x2026) + Face + QStringLiteral("B"));
  // A line break never falls inside a pair.
  EXPECT_EQ(FindingReason(u"R", QString(79, u'A') + Face + QStringLiteral("B")).Text(),
            QStringLiteral("R\n") + QString(79, u'A') + u'\n' + Face + QStringLiteral("B"));
  EXPECT_EQ(FindingReason(u"R", QString()).Text(), QStringLiteral("R"));
}

// The list looked up is the one given; a list without a title is named by what it is, and an
// empty one leaves the test out.
TEST(TrackerList, TheGivenListIsLookedUp) {
  const TTrackerHosts Hosts("||counter.example^\n");
  const QString Tag = QStringLiteral("<IMG SRC=//A.COUNTER.EXAMPLE/HIT.GIF>");
  const TFilterRules NoRules;
  const TFinding Found = ClassifyContent(Tag, Description, {}, Hosts, NoRules);
  EXPECT_EQ(Found.Level, flKnown);
  EXPECT_EQ(Found.Line, QStringLiteral("[http://counter.example] ") + Description);
  EXPECT_EQ(Found.Reason.Text(), QStringLiteral("추적기 목록의 규칙: ||counter.example^\n") + Tag);
  EXPECT_EQ(ClassifyContent(Tag, Description, {}, TTrackerHosts(), NoRules).Level, flNothing);
  EXPECT_EQ(ClassifyContent(QStringLiteral("<SCRIPT SRC=//GC.ZGO.AT/COUNT.JS>"), Description, {},
                            Hosts, NoRules)
                .Level,
            flNothing);
}

TEST_F(ClassifierFixture, ThreatLevelIsRaisedNeverLowered) {
  ThreatLevel = 3;
  Form.InspectContent(TINY_FLASH SCRIPT_LATER, Description);
  EXPECT_EQ(ThreatLevel, 3);
  EXPECT_EQ(SuspectCount, 1);

  ThreatLevel = 1;
  SuspectCount = 4;
  Form.InspectContent("<P>NOTHING HERE</P>", Description);
  EXPECT_EQ(ThreatLevel, 1);
  EXPECT_EQ(SuspectCount, 4);
  EXPECT_EQ(TrackerCount, 0);
}

TEST_F(ClassifierFixture, EachFindingIsOneMoreLineAndOneMoreCount) {
  Form.InspectContent(TINY_FLASH SCRIPT_LATER, "사진첩 - A (1)");
  Form.InspectContent("HTTP://IPLOGGER.RU/X", "게시판 - B (2)");
  Form.InspectContent("HTTP://IPLOGGER.ORG/X", "게시판 - C (3)");
  EXPECT_EQ(Form.Memo_Result->Text(), Likely + QStringLiteral("사진첩 - A (1)\r\n") +
                                          QStringLiteral("[http://iplogger.org] 게시판 - B (2)\r\n"
                                                         "[http://iplogger.org] 게시판 - C (3)"));
  EXPECT_EQ(TrackerCount, 2);
  EXPECT_EQ(SuspectCount, 1);
  EXPECT_EQ(ThreatLevel, 3);
}

TEST_F(ClassifierFixture, HugeWidthNeitherThrowsNorEndsTheTagLoop) {
  const QString Content = QStringLiteral("<EMBED SRC=A.SWF WIDTH=") + QString(1000000, u'7') +
                          QStringLiteral(" HEIGHT=300> " TINY_FLASH SCRIPT_LATER);
  Form.InspectContent(Content, Description);
  EXPECT_EQ(Form.Memo_Result->Text(), Likely + Description);
  EXPECT_EQ(SuspectCount, 1);
}

// "[http://host] " with no path.
QString HostOf(const QString& Label) {
  if (!Label.startsWith(u"[http://") || !Label.endsWith(u"] ")) return {};
  const QString Host = Label.mid(8, Label.size() - 10);
  if (Host.isEmpty() || Host.contains(u'/') || Host.contains(u' ') || Host.contains(u']'))
    return {};
  return Host;
}

TEST(TrackerSignatures, EveryRowHasTheFormItsUseNeeds) {
  int PrefixRows = 0;
  for (qsizetype Row = 0; Row < qsizetype(TrackerSignatures.size()); ++Row) {
    const TrackerSignature& Signature = TrackerSignatures[Row];
    SCOPED_TRACE(Signature.DisplayLabel.toStdString());
    const QString Host = HostOf(Signature.DisplayLabel);
    ASSERT_FALSE(Host.isEmpty()) << "label is not \"[http://host] \"";
    const QString Domain = UpperCaseAscii(Host);
    const QString& Key = Signature.MatchKey;
    if (Key.endsWith(u'.')) {
      ++PrefixRows;
      EXPECT_TRUE(Domain.startsWith(Key)) << Key.toStdString();
    } else {
      EXPECT_EQ(Key, Domain);
    }
    // No earlier key may already match this service's own address.
    for (qsizetype Earlier = 0; Earlier < Row; ++Earlier)
      EXPECT_FALSE(Domain.contains(TrackerSignatures[Earlier].MatchKey))
          << TrackerSignatures[Earlier].MatchKey.toStdString();
    // A counter loaded from the service's own address is found by this row, as a known tracker.
    const TFinding Found = ClassifyContent(
        UpperCaseAscii(QStringLiteral("<script src=\"http://") + Host + QStringLiteral("/c.js\">")),
        QStringLiteral("d"));
    EXPECT_EQ(Found.Level, flKnown);
    EXPECT_EQ(Found.Line, Signature.DisplayLabel + QStringLiteral("d"));
  }
  EXPECT_EQ(PrefixRows, 2);
}

TEST(TrackerSignatures, AllowListHoldsTheServiceAndTwoPortals) {
  EXPECT_EQ(EmbedAllowList[0], QStringLiteral(SENTAVI_SERVICE_DOMAIN));
  for (const QString& Domain : EmbedAllowList) {
    EXPECT_EQ(Domain, UpperCaseAscii(Domain));
    EXPECT_TRUE(Domain.contains(u'.')) << Domain.toStdString();
  }
}

// The filter lists' network rules on the requests of a post, our own logger signatures before
// them, and the whole-host list after them, with small lists of the test's own.
const QString RuleList = QStringLiteral(
    "! Title: TestList\n"
    "||px.example/hit.gif$image\n"
    "||cdn.example/*/tag.js\n"
    "/collect?$xmlhttprequest\n"
    "||ads.example^$third-party\n"
    "@@||ads.example/ok.js\n"
    "||onlyhere.example^$domain=minihome.example\n"
    "||notthere.example^$domain=other.example\n"
    "||minihome.example^$third-party\n");
const QString HostList = QStringLiteral("||listed.example^\n||ads.example^\n");
const QString RuleOf = QStringLiteral("추적기 목록 TestList의 규칙: ");
const QString HostRuleOf = QStringLiteral("추적기 목록의 규칙: ");

struct TRequestCase {
  const char* Name;
  const char* Page;             // as the page writes it
  const char* Label;            // the line's beginning; nullptr for no finding
  const char* Rule = nullptr;   // the reason's first line
  const char* Quote = nullptr;  // where the reason's quote begins, in Page
};

void PrintTo(const TRequestCase& Case, std::ostream* Out) { *Out << Case.Name; }

#define LIST_RULE "추적기 목록 TestList의 규칙: "
#define HOST_RULE "추적기 목록의 규칙: "

const TRequestCase RequestCases[] = {
    {"PathRuleOnAPicture", "<p>Hi</p><img src=\"https://px.example/hit.gif?u=1\">",
     "[http://px.example] ", LIST_RULE "||px.example/hit.gif$image", "<img"},
    {"LineNamesTheHostInLowerCase", "<IMG SRC=\"HTTPS://PX.Example/HIT.GIF\">",
     "[http://px.example] ", LIST_RULE "||px.example/hit.gif$image", "<IMG"},
    {"TypeOptionLeavesAFrame", "<iframe src=\"https://px.example/hit.gif\"></iframe>", nullptr},
    {"LinkIsNoRequest", "<a href=\"https://px.example/hit.gif\">x</a>", nullptr},
    {"WildcardRuleOnJoinedScriptText",
     "<script>s.src = 'https://' + 'cdn.example' + '/v2/tag.js';</script>", "[http://cdn.example] ",
     LIST_RULE "||cdn.example/*/tag.js", "'https://'"},
    {"RequestTypeOfScriptText", "<script>fetch('https://stats.example/collect?v=2')</script>",
     "[http://stats.example] ", LIST_RULE "/collect?$xmlhttprequest", "'https://stats"},
    {"TheFirstBlockedRequestDecides",
     "<script src=\"https://cdn.example/a/tag.js\"></script><img src=//px.example/hit.gif>",
     "[http://cdn.example] ", LIST_RULE "||cdn.example/*/tag.js", "<script"},
    {"DomainOptionJudgedByThePage",
     "<img src=//notthere.example/b.gif><img src=//onlyhere.example/a.gif>",
     "[http://onlyhere.example] ", LIST_RULE "||onlyhere.example^$domain=minihome.example",
     "<img src=//onlyhere"},
    {"ThirdPartyJudgedByThePage", "<img src=//img.minihome.example/a.gif>", nullptr},
    // A URL that requests nothing, and a request let through by an exception, are known by the
    // whole-host list as before the rules: what the list finds stays found.
    {"LinkToAWholeListedHost", "<a href=\"https://www.listed.example/\">x</a>",
     "[http://listed.example] ", HOST_RULE "||listed.example^", "<a"},
    {"ExceptionLeavesTheWholeHost", "<script src=\"https://ads.example/ok.js\"></script>",
     "[http://ads.example] ", HOST_RULE "||ads.example^", "<script"},
    {"BlockedRequestBeforeAnEarlierLink",
     "<a href=\"https://listed.example/\">x</a><img src=//px.example/hit.gif>",
     "[http://px.example] ", LIST_RULE "||px.example/hit.gif$image", "<img"},
    // Our own loggers, by any URL's host, before the lists; the signatures before them.
    {"LoggerLinkBeforeTheLists",
     "<img src=//px.example/hit.gif><a href=\"https://2no.co/2xQk7L\">photo</a>",
     "[http://2no.co] ", "알려진 IP 로거·방문 카운터: IPLogger (2no.co)", "<a"},
    {"LoggerUnderItsDomain", "<img src=\"https://HITS.SeeYouFarm.com/api/count/incr/badge.svg\">",
     "[http://hits.seeyoufarm.com] ", "알려진 IP 로거·방문 카운터: HITS (hits.seeyoufarm.com)",
     "<img"},
    {"LoggerInScriptText", "<script>new Image().src = \"https://yip.su/2Ab\";</script>",
     "[http://yip.su] ", "알려진 IP 로거·방문 카운터: IPLogger (yip.su)", "\"https"},
    {"LoggerNameInAPathIsNone", "<img src=\"https://img.example/2no.co/a.gif\">", nullptr},
    {"SignatureBeforeALogger", "<a href=\"https://2no.co/x\">statcounter.com</a>",
     "[http://statcounter.com] ", "알려진 추적기 주소: STATCOUNTER.COM", "statcounter"},
    // The heuristics come after every list.
    {"ScriptSourceAfterTheLists", "<script>img.src='https://img.example/a.gif'</script>",
     LikelyLabel, "스크립트가 불러올 주소를 지정함: .SRC=", "img.src"},
};

class RequestRuleTest : public testing::TestWithParam<TRequestCase> {};

TEST_P(RequestRuleTest, FindsTheFirstRequestTheRulesBlock) {
  const TRequestCase& Case = GetParam();
  TFilterRules Rules;
  Rules.AddList(RuleList.toLatin1(), QStringLiteral("TestList"));
  const TTrackerHosts Hosts(HostList.toLatin1());
  const QString Page = QString::fromUtf8(Case.Page);
  const TFinding Found = ClassifyContent(UpperCaseAscii(Page), Description, Page, Hosts, Rules,
                                         u"minihome.example:8080");
  if (!Case.Label) {
    EXPECT_EQ(Found.Level, flNothing) << Found.Line.toStdString();
    return;
  }
  EXPECT_EQ(Found.Line, QString::fromUtf8(Case.Label) + Description);
  EXPECT_EQ(Found.Reason.Rule, QString::fromUtf8(Case.Rule));
  // An ellipsis before a quote that begins inside a word.
  QString Quote = QString(Found.Reason.Excerpt).replace(u'\n', u' ');
  if (Quote.startsWith(QChar(0x2026))) Quote.remove(0, 1);
  const qsizetype At = Page.indexOf(QString::fromUtf8(Case.Quote));
  EXPECT_TRUE(Page.mid(At).startsWith(Quote.first(qMin(Quote.size(), qsizetype(20)))))
      << Found.Reason.Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ContentClassifier, RequestRuleTest, testing::ValuesIn(RequestCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Our own signatures name hosts no list knows, each under a domain of its own.
TEST(LoggerSignatures, EveryRowIsAHostNoListNames) {
  for (const TLoggerSignature& Row : LoggerSignatures) {
    SCOPED_TRACE(Row.Domain.data());
    EXPECT_EQ(QString(Row.Domain), QString(Row.Domain).toLower());
    EXPECT_TRUE(Row.Source.startsWith(QLatin1StringView("https://")));
    EXPECT_FALSE(Row.Service.isEmpty());
    EXPECT_EQ(FindLoggerSignature(QString(Row.Domain)), &Row);
    const QString Url = QStringLiteral("https://") + Row.Domain + QStringLiteral("/a.gif");
    for (const TRequestType Type : {TRequestType::Image, TRequestType::Subdocument})
      EXPECT_FALSE(BundledFilterRules().Match(Url, Type, u"minihome.example").Blocks());
    EXPECT_TRUE(BundledTrackerHosts().Find(QString(Row.Domain)).Host.isEmpty());
  }
}

// Embed codes as the services publish them on their install pages (tests/data/embeds): each
// tracker is known by the bundled lists or our signatures, by the request named here; none of
// the ordinary things members post is found at all.
struct TEmbedCase {
  const char* File;
  const char* Label;
};

const TEmbedCase TrackerEmbeds[] = {
    {"google-analytics-4.html", "[http://www.googletagmanager.com] "},
    {"google-tag-manager.html", "[http://www.googletagmanager.com] "},
    {"meta-pixel.html", "[http://connect.facebook.net] "},
    {"meta-pixel-image.html", "[http://www.facebook.com] "},
    {"naver-analytics.html", "[http://wcs.naver.net] "},
    {"kakao-pixel.html", "[http://t1.daumcdn.net] "},
    {"microsoft-clarity.html", "[http://www.clarity.ms] "},
    {"hotjar.html", "[http://static.hotjar.com] "},
    {"matomo-cloud.html", "[http://woojin.matomo.cloud] "},
    {"matomo-self-hosted.html", "[http://stats.woojin.example] "},
    {"quantcast.html", "[http://secure.quantserve.com] "},
    {"tiktok-pixel.html", "[http://analytics.tiktok.com] "},
    {"heap.html", "[http://cdn.heapanalytics.com] "},
    {"snap-pixel.html", "[http://sc-static.net] "},
    {"mouseflow.html", "[http://cdn.mouseflow.com] "},
    {"chartbeat.html", "[http://static.chartbeat.com] "},
    {"yandex-metrika.html", "[http://mc.yandex.ru] "},
    {"mixpanel.html", "[http://cdn.mxpnl.com] "},
    {"segment.html", "[http://cdn.segment.com] "},
    {"linkedin-insight.html", "[http://snap.licdn.com] "},
    {"x-pixel.html", "[http://static.ads-twitter.com] "},
    {"whos-amung-us.html", "[http://waust.at] "},
    {"ip-logger-image.html", "[http://2no.co] "},
    {"hit-count-badge.html", "[http://hits.seeyoufarm.com] "},
};

QString EmbedText(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(File.readAll());
}

TEST(Embeds, TrackersAreKnown) {
  const QString Folder = QStringLiteral(SENTAVI_TEST_DATA "/embeds/trackers/");
  QStringList Tried;
  for (const TEmbedCase& Case : TrackerEmbeds) {
    SCOPED_TRACE(Case.File);
    const QString Page = EmbedText(Folder + QString::fromUtf8(Case.File));
    ASSERT_FALSE(Page.isEmpty());
    const TFinding Found = ClassifyContent(UpperCaseAscii(Page), Description, Page);
    EXPECT_EQ(Found.Level, flKnown);
    EXPECT_EQ(Found.Line, QString::fromUtf8(Case.Label) + Description)
        << Found.Reason.Text().toStdString();
    Tried << QString::fromUtf8(Case.File);
  }
  // Every embed code in the folder is one of the table's, so none lies there untried.
  EXPECT_EQ(QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name),
            (Tried.sort(), Tried));
}

TEST(Embeds, OrdinaryPostsAreNoFinding) {
  const QDir Folder(QStringLiteral(SENTAVI_TEST_DATA "/embeds/ordinary"));
  const QStringList Files = Folder.entryList({QStringLiteral("*.html")}, QDir::Files);
  ASSERT_FALSE(Files.isEmpty());
  for (const QString& File : Files) {
    SCOPED_TRACE(File.toStdString());
    const QString Page = EmbedText(Folder.filePath(File));
    const TFinding Found = ClassifyContent(UpperCaseAscii(Page), Description, Page);
    EXPECT_EQ(Found.Level, flNothing) << Found.Reason.Text().toStdString();
  }
}

}  // namespace
