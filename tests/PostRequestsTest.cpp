// The requests a post makes, in document order, resolved against the page, within their bounds.
#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>

#include "scan/PostRequests.h"
#include "scan/ScriptLiterals.h"
#include "support/QtPrinters.h"

namespace {

const QString PageUrl = QStringLiteral("http://minihome.example/");

// One request as a test writes it: its type, its URL, and the text of the post that begins
// where it stands (its first occurrence).
struct TExpected {
  TRequestType Type;
  const char* Url;
  const char* At;
};

struct TPostCase {
  const char* Name;
  const char* Post;
  std::vector<TExpected> Requests;
};

void PrintTo(const TPostCase& Case, std::ostream* Out) { *Out << Case.Name; }

constexpr TRequestType Script = TRequestType::Script;
constexpr TRequestType Image = TRequestType::Image;
constexpr TRequestType Xhr = TRequestType::XmlHttpRequest;
constexpr TRequestType Frame = TRequestType::Subdocument;
constexpr TRequestType Object = TRequestType::Object;
constexpr TRequestType Media = TRequestType::Media;
constexpr TRequestType Sheet = TRequestType::Stylesheet;
constexpr TRequestType Ping = TRequestType::Ping;

// A URL of script text is asked for in the three ways a script can ask for it.
std::vector<TExpected> FromScript(const char* Url, const char* At) {
  return {{Script, Url, At}, {Xhr, Url, At}, {Image, Url, At}};
}

std::vector<TExpected> Joined(std::initializer_list<std::vector<TExpected>> Parts) {
  std::vector<TExpected> All;
  for (const auto& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

const TPostCase PostCases[] = {
    // Tags, by the request each makes.
    {"ScriptSource",
     "<p>Hi</p><script async src=\"https://www.googletagmanager.com/gtag/js?id=G-X1\"></script>",
     {{Script, "https://www.googletagmanager.com/gtag/js?id=G-X1", "<script"}}},
    {"PictureUnquotedTakesThePagesScheme",
     "<IMG SRC=//counter.example/hit.gif WIDTH=1>",
     {{Image, "http://counter.example/hit.gif", "<IMG"}}},
    {"Srcset",
     "<img src=\"a.jpg\" srcset=\"https://img.example/a-2x.jpg 2x, //img.example/a-3x.jpg 3x,"
     "https://img.example/b,c.jpg\">",
     {{Image, "http://minihome.example/a.jpg", "<img"},
      {Image, "https://img.example/a-2x.jpg", "<img"},
      {Image, "http://img.example/a-3x.jpg", "<img"},
      {Image, "https://img.example/b,c.jpg", "<img"}}},
    {"InputOfTypeImage",
     "<input type=text src=/no.png><input type=IMAGE src=/btn.png>",
     {{Image, "http://minihome.example/btn.png", "<input type=IMAGE"}}},
    {"BackgroundAndStyleAttribute",
     "<table background=\"bg.gif\"><td style=\"color:red;background: url( '//img.example/c.png' "
     ") no-repeat\">",
     {{Image, "http://minihome.example/bg.gif", "<table"},
      {Image, "http://img.example/c.png", "<td"}}},
    {"StyleElement",
     "<style>/* url(//no.example/x.png) */ b { background: URL(https://img.example/b\\.png) }\n"
     "@import \"//css.example/a.css\"; @import url(b.css); i { content: 'url(//no.example/y)' }"
     "</style>",
     {{Image, "https://img.example/b.png", "URL("},
      {Sheet, "http://css.example/a.css", "@import \""},
      {Sheet, "http://minihome.example/b.css", "@import url"}}},
    {"Frames",
     "<iframe width=\"560\" src=\"https://www.youtube.com/embed/aBc\"></iframe><frame src=f.html>",
     {{Frame, "https://www.youtube.com/embed/aBc", "<iframe"},
      {Frame, "http://minihome.example/f.html", "<frame"}}},
    {"Objects",
     "<object data=\"https://media.example/p.swf\"><param name=\"Movie\" "
     "value=\"https://media.example/m.swf\"><param name=quality value=high></object>"
     "<embed src=//media.example/e.swf>",
     {{Object, "https://media.example/p.swf", "<object"},
      {Object, "https://media.example/m.swf", "<param"},
      {Object, "http://media.example/e.swf", "<embed"}}},
    {"Media",
     "<video src=\"v.mp4\" poster=\"//img.example/p.jpg\"><source "
     "src=\"https://cdn.example/v.webm\"></video><audio src=a.mp3></audio>",
     {{Media, "http://minihome.example/v.mp4", "<video"},
      {Media, "http://img.example/p.jpg", "<video"},
      {Media, "https://cdn.example/v.webm", "<source"},
      {Media, "http://minihome.example/a.mp3", "<audio"}}},
    {"PictureSources",
     "<picture><source srcset=\"https://img.example/a.webp\"><img src=a.jpg></picture>",
     {{Image, "https://img.example/a.webp", "<source"},
      {Image, "http://minihome.example/a.jpg", "<img"}}},
    {"OnlyAStylesheetLinkLoads",
     "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\"><link "
     "href=\"https://fonts.googleapis.com/css2?family=Nanum+Gothic&amp;display=swap\" "
     "rel=\"Alternate StyleSheet\">",
     {{Sheet, "https://fonts.googleapis.com/css2?family=Nanum+Gothic&display=swap", "<link href"}}},
    {"ALinkIsNoRequestItsPingIs",
     "<a href=\"https://tracker.example/\">x</a><a href=/y ping=\"https://ping.example/p "
     "/q\">y</a>",
     {{Ping, "https://ping.example/p", "<a href=/y"},
      {Ping, "http://minihome.example/q", "<a href=/y"}}},
    // How attributes are read.
    {"CharacterReferences",
     "<img src=\"https://img.example/a?x=1&amp;y=2&#38;z=3&#x26;w=4&copy=5&amp=6&lt\">",
     {{Image, "https://img.example/a?x=1&y=2&z=3&w=4&copy=5&amp=6<", "<img"}}},
    {"GreaterThanInAQuotedValue",
     "<img alt=\"a>b\" title='c>d' src=//img.example/a.gif>",
     {{Image, "http://img.example/a.gif", "<img"}}},
    {"FirstOfTwoAttributesCounts",
     "<img SRC=//a.example/1.gif src=//b.example/2.gif>",
     {{Image, "http://a.example/1.gif", "<img"}}},
    {"BlanksAroundAndBreaksInside",
     "<img src=\"  https://img.example/a\r\n/b.gif  \">",
     {{Image, "https://img.example/a/b.gif", "<img"}}},
    {"NoNetworkRequest",
     "<img src=\"data:image/gif;base64,R0lGOD\"><img src=\"javascript:x()\"><img src=\" \">"
     "<img src=\"mailto:a@b.example\"><img src><img src=\"http://\"><img src=\"//\">"
     "<img src=\"HTTPS://Img.Example/A.gif\">",
     {{Image, "https://Img.Example/A.gif", "<img src=\"HTTPS"}}},
    {"UnclosedTagAtTheEnd",
     "<img src=//img.example/a.gif><img src=//img.example/b.gif",
     {{Image, "http://img.example/a.gif", "<img"}}},
    // Text that is no markup.
    {"CommentIsText",
     "<!-- <img src=\"//no.example/a.gif\"> --><!--><img src=//yes.example/b.gif>",
     {{Image, "http://yes.example/b.gif", "<img src=//yes"}}},
    {"TextareaAndTitleAreText",
     "<textarea><img src=//no.example/a.gif></textarea><TITLE><script "
     "src=//no.example/s.js></script></Title ><img src=//yes.example/b.gif>",
     {{Image, "http://yes.example/b.gif", "<img src=//yes"}}},
    {"LessThanInAScriptStartsNoTag",
     "<script>for (var i = 0; i<n.length; i++) {} // <img src=//no.example/a.gif>\n"
     "var t = '</div><img src=x>';</script><img src=//yes.example/b.gif>",
     {{Image, "http://yes.example/b.gif", "<img src=//yes"}}},
    {"NoscriptIsMarkup",
     "<noscript><img height=\"1\" width=\"1\" style=\"display:none\" "
     "src=\"https://www.facebook.com/tr?id=1&ev=PageView&noscript=1\"/></noscript>",
     {{Image, "https://www.facebook.com/tr?id=1&ev=PageView&noscript=1", "<img"}}},
    // Script text: literals, alone or joined.
    {"LiteralsOfAScript",
     "<script>var a = \"https://cdn.example/a.js\", b = '//cdn.example/b.gif', c = 'no/x', "
     "d = 'http:/no', e = '/not/absolute';</script>",
     Joined({FromScript("https://cdn.example/a.js", "\"https://cdn"),
             FromScript("http://cdn.example/b.gif", "'//cdn")})},
    {"JoinedLiterals",
     "<script>var s = 'https://' + \"cdn.example\" +\n '/a.js'; var t = 'x' + u;</script>",
     FromScript("https://cdn.example/a.js", "'https://'")},
    {"JoinedThroughTheBranchesOfAQuestion",
     "<script>ga.src = ('https:' == document.location.protocol ? 'https://ssl' : "
     "'http://www') + '.google-analytics.com/ga.js';</script>",
     Joined({FromScript("https://ssl.google-analytics.com/ga.js", "'https://ssl'"),
             FromScript("http://www.google-analytics.com/ga.js", "'https://ssl'")})},
    {"JoinStopsAtAName",
     "<script>j.src = 'https://www.googletagmanager.com/gtm.js?id=' + i + dl;</script>",
     FromScript("https://www.googletagmanager.com/gtm.js?id=", "'https")},
    {"LiteralArgument",
     "<script>(function(h,o,t,j){})(window,document,'https://static.hotjar.com/c/hotjar-',"
     "'.js?sv=');</script>",
     FromScript("https://static.hotjar.com/c/hotjar-", "'https")},
    {"EscapesInALiteral",
     "<script>x(\"https:\\/\\/cdn.example\\/a\\x2Ejs\\u003F\\u{76}=1\");</script>",
     FromScript("https://cdn.example/a.js?v=1", "\"https")},
    {"MarkupWrittenByAScript",
     "<script>document.write('<img src=\"//px.example/p.gif?r=' + escape(r) + '\" "
     "width=1>');</script>",
     FromScript("http://px.example/p.gif?r=", "'<img")},
    {"JoinedThroughAName",
     "<script>var u=\"//stats.example/\"; _paq.push(['setTrackerUrl', u+'matomo.php']);\n"
     "g.src=u+'matomo.js'; x = v + 'a.js'; y = u;</script>",
     Joined({FromScript("http://stats.example/", "\"//stats"),
             FromScript("http://stats.example/matomo.php", "\"//stats"),
             FromScript("http://stats.example/matomo.js", "\"//stats")})},
    {"RegularExpressionIsNoLiteral",
     "<script>var m = /^\\/\\//.test(x) ? 'https://a.example/x.js' : \"//b.example/y.js\"; "
     "r = a / b / 'c'; s = [/\"/g, 'https://c.example/z.js'];</script>",
     Joined({FromScript("https://a.example/x.js", "'https://a"),
             FromScript("http://b.example/y.js", "\"//b"),
             FromScript("https://c.example/z.js", "'https://c")})},
    {"TemplateLiteral", "<script>s.src = `https://cdn.example/${id}.js`;</script>",
     FromScript("https://cdn.example/", "`https")},
    {"CommentsOfAScriptAreNoLiterals",
     "<script>/* 'https://no.example/a.js' */ // don't 'https://no.example/b.js'\n"
     "<!-- 'https://no.example/c.js'\nx('https://yes.example/d.js');</script>",
     FromScript("https://yes.example/d.js", "'https://yes")},
    {"LiteralCutByALineBreakIsNone",
     "<script>x('https://no.example/a.js\ny(\"https://yes.example/b.js\");</script>",
     FromScript("https://yes.example/b.js", "\"https://yes")},
    // An address without its scheme, in a script that joins a scheme to a name: read as the
    // address the join makes, once the script has ended (it may be joined before or after).
    {"HostAndPathJoinedToASchemeLater",
     "<script>window['_fs_script'] = 'edge.fullstory.com/s/fs.js'; var n = 'images/a.png', "
     "v = 'v1.2/x', f = 'a.js';\no.src=\"https://\"+l;</script>",
     FromScript("https://edge.fullstory.com/s/fs.js", "'edge")},
    {"HostAndPathAsAnArgument",
     "<script>!function(m,t){d.src=\"https://\"+t+\"?org=\"+o}(window,"
     "\"edge.fullstory.com/s/fs.js\");</script>",
     FromScript("https://edge.fullstory.com/s/fs.js", "\"edge")},
    {"HostAndPathWithoutAJoinIsText",
     "<script>var a = 'edge.fullstory.com/s/fs.js'; b = 'https://' + 'cdn.example/a.js';</script>",
     FromScript("https://cdn.example/a.js", "'https://'")},
    // Markup escaped for unescape(), as older tags write their script tag; an address given
    // whole as a parameter of another stays text of that one.
    {"MarkupEscapedForUnescape",
     "<script>document.write(unescape(\"%3Cscript%20src%3D%22\"+(location.protocol==\"https:\""
     "?\"https\":\"http\")+\"%3A//t.example/cts/a.js%22%3E%3C/script%3E\"));\n"
     "s = 'https://share.example/s?u=https%3A%2F%2Fno.example%2F';</script>",
     Joined(
         {FromScript("https://t.example/cts/a.js", "\"%3C"),
          FromScript("http://t.example/cts/a.js", "\"%3C"),
          FromScript("https://share.example/s?u=https%3A%2F%2Fno.example%2F", "'https://share")})},
    {"OnAttribute", "<img src=x.gif onerror=\"this.src='https://log.example/e?u='+location.href\">",
     Joined({{{Image, "http://minihome.example/x.gif", "<img"}},
             FromScript("https://log.example/e?u=", "<img")})},
};

class PostRequestsTest : public testing::TestWithParam<TPostCase> {};

TEST_P(PostRequestsTest, EveryRequestInDocumentOrder) {
  const TPostCase& Case = GetParam();
  const QString Post = QString::fromUtf8(Case.Post);
  QStringList Expected;
  for (const TExpected& Request : Case.Requests) {
    const qsizetype At = Post.indexOf(QString::fromUtf8(Request.At));
    ASSERT_GE(At, 0) << Request.At;
    Expected << QStringLiteral("%1 %2 @%3")
                    .arg(RequestTypeName(Request.Type), QString::fromUtf8(Request.Url))
                    .arg(At);
  }
  QStringList Found;
  for (const TPostRequest& Request : PostRequests(Post, PageUrl))
    Found << QStringLiteral("%1 %2 @%3")
                 .arg(RequestTypeName(Request.Type), Request.Url)
                 .arg(Request.At);
  EXPECT_EQ(Found, Expected);
}

INSTANTIATE_TEST_SUITE_P(PostRequests, PostRequestsTest, testing::ValuesIn(PostCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Links are handed on beside the requests, resolved as they are, in document order; each
// request says where it was read: its tag, a style sheet or a script.
TEST(PostRequests, LinksAndWhereEachRequestWasRead) {
  const QString Post = QStringLiteral(
      "<a href=\"https://iplogger.org/1aB\" ping=\"/p\">x</a><img src=a.gif "
      "style=\"background:url(b.gif)\"><area href=\"c.html\"><a name=top>"
      "<script>x('https://d.example/d.js')</script><a href=\"javascript:void(0)\">");
  QStringList Seen;
  ForEachPostRequest(
      Post, PageUrl,
      [&Seen](const TPostRequest& Request) {
        Seen << QStringLiteral("%1 %2 %3")
                    .arg(RequestTypeName(Request.Type), Request.Url)
                    .arg(int(Request.Origin));
        return true;
      },
      [&Seen, &Post](const TPostLink& Link) {
        Seen << QStringLiteral("link %1 @%2").arg(Link.Url).arg(Post.mid(Link.At, 4));
      });
  const QString Script = QString::number(TPostRequest::Script);
  EXPECT_EQ(Seen, (QStringList{
                      QStringLiteral("link https://iplogger.org/1aB @<a h"),
                      QStringLiteral("ping http://minihome.example/p 0"),
                      QStringLiteral("image http://minihome.example/a.gif 0"),
                      QStringLiteral("image http://minihome.example/b.gif 1"),
                      QStringLiteral("link http://minihome.example/c.html @<are"),
                      QStringLiteral("script https://d.example/d.js ") + Script,
                      QStringLiteral("xmlhttprequest https://d.example/d.js ") + Script,
                      QStringLiteral("image https://d.example/d.js ") + Script,
                  }));
  // Asked for requests alone, the reader hands on the same requests and no link.
  QStringList Requests;
  for (const TPostRequest& Request : PostRequests(Post, PageUrl)) Requests << Request.Url;
  EXPECT_EQ(Requests.size(), 6);
}

// Relative addresses resolve as the browser resolves them on the page's own address.
TEST(PostRequests, ResolvesAgainstThePage) {
  const QString Post = QStringLiteral(
      "<img src=a.gif><img src=/b.gif><img src=\\\\cdn.example\\c.gif><img src=?q=1>"
      "<img src=#top><img src=https:c.gif><img src=http:\\\\\\d.example/d.gif>");
  QStringList Urls;
  for (const TPostRequest& Request :
       PostRequests(Post, u"https://minihome.example:8080/pims/view.asp?tid=1#x"))
    Urls << Request.Url;
  EXPECT_EQ(Urls, QStringList({
                      "https://minihome.example:8080/pims/a.gif",
                      "https://minihome.example:8080/b.gif",
                      "https://cdn.example/c.gif",
                      "https://minihome.example:8080/pims/view.asp?q=1",
                      "https://minihome.example:8080/pims/view.asp?tid=1",
                      "https://minihome.example:8080/pims/c.gif",
                      "http://d.example/d.gif",
                  }));
}

// A hostile post: a chain of a million literals, a URL longer than anyone's, more pictures
// than a post shows. Each gives what its bound allows, no more.
TEST(PostRequests, BoundsHold) {
  QString Chain = QStringLiteral("<script>x = ");
  for (int I = 0; I < 100000; ++I) Chain += QStringLiteral("'http://a'+");
  Chain += QStringLiteral("'';</script>");
  const std::vector<TPostRequest> FromChain = PostRequests(Chain, PageUrl);
  ASSERT_EQ(FromChain.size(), 3u);
  EXPECT_EQ(FromChain[0].Url.size(), MaxRequestUrlLength);
  EXPECT_TRUE(FromChain[0].Url.startsWith(u"http://ahttp://a"));

  const QString Long = QStringLiteral("https://img.example/") + QString(10000, u'x');
  const std::vector<TPostRequest> FromLong =
      PostRequests(QStringLiteral("<img src=\"%1\">").arg(Long), PageUrl);
  ASSERT_EQ(FromLong.size(), 1u);
  EXPECT_EQ(FromLong[0].Url, Long.first(MaxRequestUrlLength));

  QString Pictures;
  for (qsizetype I = 0; I < MaxPostRequests + 10; ++I) Pictures += QStringLiteral("<img src=a>");
  EXPECT_EQ(PostRequests(Pictures, PageUrl).size(), static_cast<size_t>(MaxPostRequests));

  // A name given a long URL and joined again and again: the URLs stop where their characters
  // reach the bound.
  QString Joins = QStringLiteral("<script>var u='http://a.example/") + QString(4000, u'a') +
                  QStringLiteral("';");
  for (int I = 0; I < 10000; ++I) Joins += QStringLiteral("u+'';");
  qsizetype Characters = 0;
  const std::vector<TPostRequest> FromJoins = PostRequests(Joins, PageUrl);
  for (const TPostRequest& Request : FromJoins) Characters += Request.Url.size();
  EXPECT_GT(FromJoins.size(), 3u);
  EXPECT_LE(Characters, MaxRequestCharactersPerCharacter * Joins.size() + MaxRequestUrlLength);
  EXPECT_GT(Characters, MaxRequestCharactersPerCharacter * Joins.size() - MaxRequestUrlLength);

  // Groups nested deeper than the bound are read on, as text of the group they are in.
  const QString Deep = QStringLiteral("<script>") + QString(1000, u'(') +
                       QStringLiteral("'https://cdn.example/a.js'") + QString(1000, u')') +
                       QStringLiteral("</script>");
  ASSERT_EQ(PostRequests(Deep, PageUrl).size(), 3u);
  EXPECT_EQ(PostRequests(Deep, PageUrl)[0].Url, QStringLiteral("https://cdn.example/a.js"));
}

// The script reader hands on every string a script makes, a URL or not (what it becomes is the
// reader of requests' to judge), each where its first literal stands, once its chain ends.
TEST(ScriptLiterals, HandsOnEveryStringOnceItsChainEnds) {
  struct TString {
    const char* Value;
    const char* At;
  };
  const struct {
    const char* Script;
    std::vector<TString> Strings;
  } Cases[] = {
      {"window['_fs_script'] = 'edge.fullstory.com/s/fs.js';",
       {{"_fs_script", "'_fs"}, {"edge.fullstory.com/s/fs.js", "'edge"}}},
      {"s = 'a' + \"b\" + c + 'd';", {{"ab", "'a'"}, {"d", "'d'"}}},
      {"g.src = (x ? 'https://a' : 'http://b') + '/c.js';",
       {{"https://a/c.js", "'https"}, {"http://b/c.js", "'https"}}},
      {"var u = '//h/'; f(u + 'p');", {{"//h/", "'//h/'"}, {"//h/p", "'//h/'"}}},
      {"if (/'no'/.test(s)) {} // 'no'\n/* 'no' */ x = `yes${'no'}`;", {{"yes", "`yes"}}},
  };
  TScriptLiterals Literals;
  for (const auto& Case : Cases) {
    const QString Script = QString::fromUtf8(Case.Script);
    QStringList Expected;
    for (const TString& String : Case.Strings)
      Expected << QStringLiteral("%1 @%2")
                      .arg(QString::fromUtf8(String.Value))
                      .arg(Script.indexOf(QString::fromUtf8(String.At)));
    QStringList Found;
    Literals.Read(Script);
    for (TScriptString String; Literals.Next(String);)
      Found << QStringLiteral("%1 @%2").arg(String.Value).arg(String.At);
    EXPECT_EQ(Found, Expected) << Case.Script;
  }
}

// The visitor stops the reading where it says so.
TEST(PostRequests, StopsWhenAsked) {
  int Seen = 0;
  ForEachPostRequest(u"<img src=a><img src=b><img src=c>", PageUrl,
                     [&Seen](const TPostRequest&) { return ++Seen < 2; });
  EXPECT_EQ(Seen, 2);
}

}  // namespace
