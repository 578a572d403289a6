// The content classifier: its findings, their reasons and counts, its tables, and known embeds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "net/BuildSettings.h"
#include "scan/BundledLists.h"
#include "scan/ContentClassifier.h"
#include "scan/FilterRule.h"
#include "scan/FilterRules.h"
#include "scan/PostRequests.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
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
    {"TwoKeysTableOrderWins",
     "<IMG SRC=HTTP://HISTATS.COM/A.GIF><IMG SRC=HTTP://WWW.STATCOUNTER.COM/B.GIF>", 3,
     "[http://statcounter.com] "},
    {"KeyBeatsHiddenTag", "<IFRAME STYLE=\"DISPLAY:NONE\" SRC=//WHOS.AMUNG.US/W>" SCRIPT_LATER, 3,
     "[http://whos.amung.us] "},
    {"PrefixKeyOneEnding", "<IMG SRC=HTTP://WWW.SHINYSTAT.COM/A.GIF>", 3,
     "[http://shinystat.com] "},
    {"PrefixKeyOtherEnding", "<IMG SRC=HTTP://WWW.SHINYSTAT.IT/A.GIF>", 3,
     "[http://shinystat.com] "},
    {"PrefixKeyIsWholeLabels", "<IMG SRC=HTTP://NOTSHINYSTAT.COM/A.GIF>", 0, nullptr},
    {"PrefixKeyNeedsAnEnding", "<IMG SRC=HTTP://WWW.SHINYSTAT/A.GIF>", 0, nullptr},
    {"FullKeyIsAWholeDomain", "<IMG SRC=HTTP://NOTSTATCOUNTER.COM/A.GIF>", 0, nullptr},
    // A key names a tracker only as the host of what the post requests: never in its text, a
    // comment, a <textarea> or <title>, a link or a code sample shown as text.
    {"LowerCaseKeyIsTheCallersDuty", "statcounter.com", 0, nullptr},
    {"KeyInASentence", "<P>I ONCE PUT A STATCOUNTER.COM COUNTER HERE.</P>", 0, nullptr},
    {"KeyInAComment", "<!-- <SCRIPT SRC=\"//WWW.STATCOUNTER.COM/COUNTER.JS\"></SCRIPT> -->", 0,
     nullptr},
    {"KeyInATextarea", "<TEXTAREA><IMG SRC=HTTP://HISTATS.COM/A.GIF></TEXTAREA>", 0, nullptr},
    {"KeyInATitle", "<TITLE>HISTATS.COM</TITLE>", 0, nullptr},
    {"KeyInACodeSample", "<PRE>&LT;IMG SRC=HTTP://HISTATS.COM/A.GIF&GT;</PRE>", 0, nullptr},
    {"KeyAsALink", "<A HREF=\"HTTP://STATCOUNTER.COM/\">STATCOUNTER</A>", 0, nullptr},
    // A link counts only when it leads to a logger of our own: a click on it logs the reader.
    {"LinkToALogger", "<A HREF=\"HTTPS://2NO.CO/2XQK7L\">PHOTO</A>", 3, "[http://2no.co] "},
    {"LinkToALoggerUnderItsDomain", "<AREA HREF=\"HTTPS://A.GRABIFY.LINK/X\">", 3,
     "[http://grabify.link] "},
    {"LinkToAListedHost", "<A HREF=\"HTTPS://WWW.HOTJAR.COM/\">HOTJAR</A>", 0, nullptr},
    {"LinkThroughAShortener", "<A HREF=\"HTTPS://BIT.LY/3XYZ\">MAP</A>", 0, nullptr},
    // A picture through a link shortener hides its real host: a likely tracker.
    {"PictureThroughAShortener", "<IMG SRC=\"HTTPS://BIT.LY/3XYZ\">", 2, LikelyLabel},
    {"PictureThroughNaversShortener", "<DIV STYLE=\"BACKGROUND:URL(HTTPS://NAVER.ME/X)\">", 2,
     LikelyLabel},
    {"ScriptStringThroughAShortener", "<SCRIPT>GO('HTTPS://BIT.LY/3XYZ')</SCRIPT>", 0, nullptr},
    // Self-hosted analytics, by the attribute their loader reads, with a value of its shape, on
    // any host.
    {"UmamiLoader",
     "<SCRIPT DEFER SRC=\"HTTPS://STATS.EXAMPLE/SCRIPT.JS\" "
     "DATA-WEBSITE-ID=\"94DB1CB1-74F4-4A40-AD6C-962362670409\"></SCRIPT>",
     3, "[http://stats.example] "},
    {"WebsiteIdOfAnotherShape",
     "<SCRIPT SRC=\"HTTPS://STATS.EXAMPLE/SCRIPT.JS\" DATA-WEBSITE-ID=\"MAIN\"></SCRIPT>", 0,
     nullptr},
    {"PlausibleLoader",
     "<SCRIPT DEFER DATA-DOMAIN=\"WOOJIN.EXAMPLE\" "
     "SRC=\"HTTPS://STATS.WOOJIN.EXAMPLE/JS/SCRIPT.JS\"></SCRIPT>",
     3, "[http://stats.woojin.example] "},
    {"DomainAttributeOfAWidget",
     "<SCRIPT DATA-DOMAIN=\"WOOJIN.EXAMPLE\" SRC=\"HTTPS://W.EXAMPLE/WIDGET.JS\"></SCRIPT>", 0,
     nullptr},
    {"FathomLoader", "<SCRIPT SRC=\"HTTPS://CDN.EXAMPLE/SCRIPT.JS\" DATA-SITE=\"ABCDEFG\" DEFER>",
     3, "[http://cdn.example] "},
    {"SiteAttributeOfAWidget",
     "<SCRIPT SRC=\"HTTPS://W.EXAMPLE/EMBED.JS\" DATA-SITE=\"ABCDEFG\"></SCRIPT>", 0, nullptr},
    {"GoatCounterLoader",
     "<SCRIPT DATA-GOATCOUNTER=\"HTTPS://STATS.EXAMPLE/COUNT\" ASYNC "
     "SRC=\"//STATS.EXAMPLE/COUNT.JS\"></SCRIPT>",
     3, "[http://stats.example] "},
    {"LoaderAttributeOnAPicture",
     "<IMG SRC=\"HTTPS://STATS.EXAMPLE/A.GIF\" "
     "DATA-WEBSITE-ID=\"94DB1CB1-74F4-4A40-AD6C-962362670409\">",
     0, nullptr},
    {"MatomoContainerFromAScript",
     "<SCRIPT>G.ASYNC=TRUE; G.SRC='HTTPS://M.EXAMPLE/JS/CONTAINER_RVRH7IMW.JS';</SCRIPT>", 3,
     "[http://m.example] "},
    {"ContainerOfAnotherName", "<SCRIPT SRC=//M.EXAMPLE/JS/CONTAINER_1.JS></SCRIPT>", 0, nullptr},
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
     "<SCRIPT SRC=\"//GC.ZGO.AT/COUNT.JS\"></SCRIPT> <IMG SRC=//HISTATS.COM/A.GIF>", 3,
     "[http://histats.com] "},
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
    // A key in text names nothing.
    {"KeyInText", "<p>My counter: http://s01.flagcounter.com/count/Ab/hit.gif?u=Woojin</p>", ""},
    // A script source outside a tag: from the beginning of its word, right behind a tag or a
    // blank.
    {"SourceRightBehindATag", "<b>Visit</b>Img.src='x'",
     "스크립트가 불러올 주소를 지정함: .SRC=\nImg.src='x'"},
    {"KeyInAScript", "<script>var u = \"Http://whos.amung.us/widget/ab\";</script>",
     "알려진 추적기 주소: WHOS.AMUNG.US\n\"Http://whos.amung.us/widget/ab\";</script>"},
    {"SourceAtTheStart", "img.src='x'", "스크립트가 불러올 주소를 지정함: .SRC=\nimg.src='x'"},
    {"SourceInTheMiddleOfALongWord", "abcde" FORTY "img.src='x'",
     "스크립트가 불러올 주소를 지정함: .SRC=\n….src='x'"},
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
    {"TrailingLineBreaksAreNoMore", "<p>x</p>\r\n<img src=//histats.com/a.gif>\r\n\r\n",
     "알려진 추적기 주소: HISTATS.COM\n<img src=//histats.com/a.gif>"},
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
  const QString Upper = QStringLiteral("<P><IMG SRC=//HISTATS.COM/A.GIF></P>");
  EXPECT_EQ(ClassifyContent(Upper, Description, QStringLiteral("<p>x</p>")).Reason.Text(),
            QStringLiteral("알려진 추적기 주소: HISTATS.COM\n<IMG SRC=//HISTATS.COM/A.GIF></P>"));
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
  Words += QStringLiteral("<img src=//StatCounter.com/a.gif>");
  for (int I = 0; I < 30; ++I) Words += QStringLiteral(" dolor sit amet");
  const QString Key = Words.mid(Words.indexOf(u"<img"));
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
  QString Address = QStringLiteral("img.src=http://www.statcounter.com");
  for (int I = 0; I < 30; ++I) Address += QStringLiteral("/abcdefgh");
  EXPECT_EQ(ClassifyContent(UpperCaseAscii(Address), Description, Address).Reason.Text(),
            ScanTexts::ScriptSetsSourceRule + u'\n' + Address.mid(0, 80) + u'\n' +
                Address.mid(80, 72) + u'\n' + Address.mid(152, 45) + QChar(0x2026));

  // Nothing to cut at: cut where the quote is full, on both sides of a marker deep in the word.
  const QString Long = QString(1000, u'A') + QStringLiteral(".SRC=") + QString(1000, u'B');
  EXPECT_EQ(ClassifyContent(Long, Description).Reason.Text(),
            ScanTexts::ScriptSetsSourceRule + u'\n' + QChar(0x2026) + QStringLiteral(".SRC=") +
                QString(75, u'B') + u'\n' + QString(80, u'B') + u'\n' + QString(40, u'B') +
                QChar(0x2026));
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
  const TTrackerHosts NoLoggers;
  const TFinding Found = ClassifyContent(Tag, Description, {}, Hosts, NoLoggers, NoRules);
  EXPECT_EQ(Found.Level, flKnown);
  EXPECT_EQ(Found.Line, QStringLiteral("[http://counter.example] ") + Description);
  EXPECT_EQ(Found.Reason.Text(), QStringLiteral("추적기 목록의 규칙: ||counter.example^\n") + Tag);
  EXPECT_EQ(ClassifyContent(Tag, Description, {}, TTrackerHosts(), NoLoggers, NoRules).Level,
            flNothing);
  EXPECT_EQ(ClassifyContent(QStringLiteral("<SCRIPT SRC=//GC.ZGO.AT/COUNT.JS>"), Description, {},
                            Hosts, NoLoggers, NoRules)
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
  Form.InspectContent("<IMG SRC=HTTP://IPLOGGER.RU/X>", "게시판 - B (2)");
  Form.InspectContent("<IMG SRC=HTTP://IPLOGGER.ORG/X>", "게시판 - C (3)");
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

// The filter lists' network rules on the requests of a post, our loggers before them, and the
// whole-host list after them, with small lists of the test's own (and our loggers).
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
#define LOGGER_RULE "추적기 목록 Sentavi's IP and link loggers의 규칙: "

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
    // A link requests nothing: the whole-host list no longer judges it. A request let through by
    // an exception is known by the whole-host list after the rules.
    {"LinkToAWholeListedHost", "<a href=\"https://www.listed.example/\">x</a>", nullptr},
    {"ExceptionLeavesTheWholeHost", "<script src=\"https://ads.example/ok.js\"></script>",
     "[http://ads.example] ", HOST_RULE "||ads.example^", "<script"},
    {"BlockedRequestBeforeAnEarlierLink",
     "<a href=\"https://listed.example/\">x</a><img src=//px.example/hit.gif>",
     "[http://px.example] ", LIST_RULE "||px.example/hit.gif$image", "<img"},
    // Our loggers, by the host of a request or a link, before the lists; the signatures, by the
    // host of a request, before them.
    {"LoggerLinkBeforeTheLists",
     "<img src=//px.example/hit.gif><a href=\"https://2no.co/2xQk7L\">photo</a>",
     "[http://2no.co] ", LOGGER_RULE "||2no.co^", "<a"},
    {"LoggerUnderItsDomain", "<img src=\"https://Sub.Yip.Su/a.gif\">", "[http://yip.su] ",
     LOGGER_RULE "||yip.su^", "<img"},
    {"LoggerInScriptText", "<script>new Image().src = \"https://yip.su/2Ab\";</script>",
     "[http://yip.su] ", LOGGER_RULE "||yip.su^", "\"https"},
    {"LoggerNameInAPathIsNone", "<img src=\"https://img.example/2no.co/a.gif\">", nullptr},
    {"SignatureBeforeALogger",
     "<a href=\"https://2no.co/x\"><img src=\"//c.StatCounter.com/a.gif\"></a>",
     "[http://statcounter.com] ", "알려진 추적기 주소: STATCOUNTER.COM", "<img"},
    {"SignatureNeverInALinksText", "<a href=\"https://2no.co/x\">statcounter.com</a>",
     "[http://2no.co] ", LOGGER_RULE "||2no.co^", "<a"},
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
  const TFinding Found = ClassifyContent(UpperCaseAscii(Page), Description, Page, Hosts,
                                         BundledLoggerHosts(), Rules, u"minihome.example:8080");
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

// The rules of our own lists as FilterRule reads them, each after a comment that names its
// service and the public page the service hands its address out on.
struct TOwnRule {
  QString Line;
  QString Source;  // the comment line before the rule's block
};

std::vector<TOwnRule> OwnRules(const QString& File) {
  std::vector<TOwnRule> Rules;
  QString Source;
  for (const QByteArray& Line : BundledListText(File).split('\n')) {
    const QString Text = QString::fromUtf8(Line).trimmed();
    if (Text.startsWith(u'!')) {
      if (Text.contains(QStringLiteral("https://"))) Source = Text;
      continue;
    }
    if (!Text.isEmpty()) Rules.push_back({Text, Source});
  }
  return Rules;
}

// A URL a rule of our own blocks: its host (and path) with a file behind.
QString UrlOf(const QString& Rule) {
  QString Address = Rule.mid(2);
  if (Address.endsWith(u'^')) Address.chop(1);
  return QStringLiteral("https://") + Address + (Address.endsWith(u'/') ? "a.svg" : "/a.gif");
}

// EasyPrivacy and EasyList alone, the lists our own rules were checked against when written.
const TFilterRules& EasyLists() {
  static const TFilterRules Rules = [] {
    TFilterRules Made;
    Made.AddLists({{BundledListText(QStringLiteral("easyprivacy.txt")), QStringLiteral("EP")},
                   {BundledListText(QStringLiteral("easylist.txt")), QStringLiteral("EL")}});
    return Made;
  }();
  return Rules;
}

// Every rule of our counters names its service's public page, is read as a block, blocks what
// it was written for, and stands for something EasyPrivacy and EasyList leave alone.
TEST(OwnLists, CountersAreRulesNoOtherListHas) {
  const std::vector<TOwnRule> Rules = OwnRules(QStringLiteral("sentavi.txt"));
  ASSERT_FALSE(Rules.empty());
  TFilterRules Own;
  Own.AddList(BundledListText(QStringLiteral("sentavi.txt")), QStringLiteral("Own"));
  for (const TOwnRule& Rule : Rules) {
    SCOPED_TRACE(Rule.Line.toStdString());
    EXPECT_TRUE(Rule.Source.contains(QStringLiteral("https://")));
    TFilterRule Read;
    EXPECT_EQ(ReadFilterRule(Rule.Line.toLatin1(), 0, Read), TRuleKind::Block);
    const QString Url = UrlOf(Rule.Line);
    EXPECT_EQ(QString(Own.Match(Url, TRequestType::Image, u"minihome.example").Rule), Rule.Line);
    EXPECT_FALSE(EasyLists().Match(Url, TRequestType::Image, u"minihome.example").Blocks());
    EXPECT_TRUE(BundledTrackerHosts().Find(UrlHost(Url)).Host.isEmpty());
  }
}

// Every logger names its service's public page and is a whole host the logger lookup finds,
// itself and under it; those no signature names were named by neither EasyPrivacy nor EasyList.
TEST(OwnLists, LoggersAreWholeHostsOfTheirLookup) {
  const std::vector<TOwnRule> Rules = OwnRules(QStringLiteral("sentavi-loggers.txt"));
  ASSERT_FALSE(Rules.empty());
  for (const TOwnRule& Rule : Rules) {
    SCOPED_TRACE(Rule.Line.toStdString());
    EXPECT_TRUE(Rule.Source.contains(QStringLiteral("https://")));
    ASSERT_TRUE(Rule.Line.startsWith(u"||") && Rule.Line.endsWith(u'^'));
    const QString Host = Rule.Line.mid(2, Rule.Line.size() - 3);
    EXPECT_EQ(Host, Host.toLower());
    EXPECT_EQ(QString(BundledLoggerHosts().Find(Host).Rule), Rule.Line);
    EXPECT_EQ(QString(BundledLoggerHosts().Find(QStringLiteral("A.") + Host.toUpper()).Host), Host);
    if (SignatureRowOfHost(Host) >= 0) continue;
    for (const TRequestType Type : {TRequestType::Image, TRequestType::Subdocument})
      EXPECT_FALSE(EasyLists().Match(UrlOf(Rule.Line), Type, u"minihome.example").Blocks());
    EXPECT_TRUE(BundledTrackerHosts().Find(Host).Host.isEmpty());
  }
}

// Embed codes as services publish them and ordinary posts as members write them
// (tests/data/embeds), each a row of SOURCES.tsv beside them with where it comes from: every
// tracker code is found, at the level and with the line's label the table gives, and no
// ordinary post is any finding. Every file of the folder is a row, so none lies there untried.
struct TEmbedRow {
  QString File;
  QString Kind;
  QString Label;
  int Level = 0;
  QString Source;
};

std::vector<TEmbedRow> EmbedRows() {
  QFile Table(QStringLiteral(SENTAVI_TEST_DATA "/embeds/SOURCES.tsv"));
  std::vector<TEmbedRow> Rows;
  if (!Table.open(QIODevice::ReadOnly)) return Rows;
  for (const QByteArray& Line : Table.readAll().split('\n')) {
    if (Line.isEmpty() || Line.startsWith('#')) continue;
    const QStringList Fields = QString::fromUtf8(Line).split(u'\t');
    if (Fields.size() != 6) {
      ADD_FAILURE() << "a row of six fields: " << Line.toStdString();
      continue;
    }
    Rows.push_back({Fields[0], Fields[1], Fields[3], Fields[4].toInt(), Fields[5]});
  }
  return Rows;
}

QString EmbedText(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(File.readAll());
}

TEST(Embeds, EveryTrackerIsFoundAndNoOrdinaryPostIs) {
  const QDir Folder(QStringLiteral(SENTAVI_TEST_DATA "/embeds"));
  const std::vector<TEmbedRow> Rows = EmbedRows();
  ASSERT_FALSE(Rows.empty());
  QStringList Tried;
  for (const TEmbedRow& Row : Rows) {
    SCOPED_TRACE(Row.File.toStdString());
    EXPECT_FALSE(Row.Source.isEmpty());
    const QString Page = EmbedText(Folder.filePath(Row.File));
    ASSERT_FALSE(Page.isEmpty());
    const TFinding Found = ClassifyContent(UpperCaseAscii(Page), Description, Page);
    if (Row.Kind == u"tracker") {
      EXPECT_EQ(Found.Level, Row.Level) << Found.Reason.Text().toStdString();
      EXPECT_TRUE(Row.Level == flKnown || Row.Level == flLikely);
      EXPECT_EQ(Found.Line, Row.Label + Description) << Found.Reason.Text().toStdString();
    } else {
      EXPECT_EQ(Row.Kind, QStringLiteral("ordinary"));
      EXPECT_EQ(Found.Level, flNothing) << Found.Reason.Text().toStdString();
    }
    Tried << Row.File;
  }
  QStringList Files;
  for (const QString& Kind : {QStringLiteral("trackers"), QStringLiteral("ordinary")})
    for (const QString& File : QDir(Folder.filePath(Kind)).entryList({QStringLiteral("*.html")}))
      Files << Kind + u'/' + File;
  Files.sort();
  Tried.sort();
  EXPECT_EQ(Tried, Files);
}

}  // namespace
