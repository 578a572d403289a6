// TUrlResolver: a URL of a post made absolute as the browser makes it on the post's page.
#include "scan/UrlResolver.h"

#include <QLatin1StringView>
#include <algorithm>

#include "scan/PostCharacters.h"
#include "scan/PostRequests.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

bool IsSlash(QChar C) { return C == u'/' || C == u'\\'; }

// Raw without the blanks around it and the line breaks and tabs in it, which the browser drops;
// Kept holds the text when it had to be changed.
QStringView Cleaned(QStringView Raw, QString& Kept) {
  while (!Raw.isEmpty() && Raw.front().unicode() <= 0x20) Raw = Raw.sliced(1);
  while (!Raw.isEmpty() && Raw.back().unicode() <= 0x20) Raw.chop(1);
  if (std::any_of(Raw.begin(), Raw.end(),
                  [](QChar C) { return C == u'\t' || C == u'\n' || C == u'\r'; })) {
    Kept = Raw.toString();
    Kept.remove(u'\t').remove(u'\n').remove(u'\r');
    Raw = Kept;
  }
  return Raw;
}

// How long the scheme that Raw may begin with is: its letters, digits, "+", "-" and "." from a
// first letter on, before a ":" or not.
qsizetype SchemeLength(QStringView Raw) {
  qsizetype Scheme = 0;
  if (IsAsciiLetter(Raw[0])) {
    while (Scheme < Raw.size() && (IsAsciiAlnum(Raw[Scheme]) || Raw[Scheme] == u'+' ||
                                   Raw[Scheme] == u'-' || Raw[Scheme] == u'.'))
      ++Scheme;
  }
  return Scheme;
}

// Url as it is asked for: empty when it names no host (which asks for nothing); a backslash
// before its query a slash, as the browser reads it; cut to MaxRequestUrlLength.
QString Requested(QString Url) {
  const qsizetype Host = Url.indexOf(u':') + 3;
  if (Host >= Url.size() || Url[Host] == u'/' || Url[Host] == u'\\' || Url[Host] == u'?' ||
      Url[Host] == u'#')
    return {};
  const qsizetype Query = Url.indexOf(u'?');
  for (qsizetype I = Url.indexOf(u'\\'); I >= 0 && (Query < 0 || I < Query);
       I = Url.indexOf(u'\\', I + 1)) {
    if (Url[I] == u'\\') Url[I] = u'/';
  }
  if (Url.size() > MaxRequestUrlLength) Url.truncate(MaxRequestUrlLength);
  return Url;
}

}  // namespace

QString TUrlResolver::Resolve(QStringView Raw) {
  QString Kept;
  Raw = Cleaned(Raw, Kept);
  if (Raw.isEmpty()) return {};
  const qsizetype Scheme = SchemeLength(Raw);
  QString Url = Scheme > 0 && Scheme < Raw.size() && Raw[Scheme] == u':'
                    ? WithScheme(Raw, Raw.first(Scheme), Raw.sliced(Scheme + 1))
                    : Relative(Raw);
  return Url.isEmpty() ? Url : Requested(std::move(Url));
}

// Raw, which begins with the scheme Name and its ":", Rest behind them; empty for a scheme
// other than http and https.
QString TUrlResolver::WithScheme(QStringView Raw, QStringView Name, QStringView Rest) {
  if (!Is(Name, "http"_L1) && !Is(Name, "https"_L1)) return {};
  if (!Rest.isEmpty() && !IsSlash(Rest[0])) SplitPageUrl();
  if ((Name == u"http" || Name == u"https") && Rest.startsWith(u"//") &&
      (Rest.size() == 2 || !IsSlash(Rest[2])))
    return Raw.toString();  // as nearly every post writes it
  if (Rest.isEmpty() || (!IsSlash(Rest[0]) && Name.compare(FScheme, Qt::CaseInsensitive) == 0)) {
    // "http:a.gif" on a page of that scheme is a path of its own.
    SplitPageUrl();
    return FDirectory + Rest.toString();
  }
  // Any number of slashes stands before the host, as the browser reads them.
  while (!Rest.isEmpty() && IsSlash(Rest[0])) Rest = Rest.sliced(1);
  return Name.toString().toLower() + u"://"_s + Rest.toString();
}

// Raw, which names no scheme, on the page's address.
QString TUrlResolver::Relative(QStringView Raw) {
  SplitPageUrl();
  if (IsSlash(Raw[0]) && Raw.size() > 1 && IsSlash(Raw[1]))
    return FScheme + u"://"_s + Raw.sliced(2).toString();
  if (IsSlash(Raw[0])) return FOrigin + u'/' + Raw.sliced(1).toString();
  if (Raw[0] == u'#') return FPage;
  if (Raw[0] == u'?') {
    const qsizetype Query = FPage.indexOf(u'?');
    return FPage.left(Query < 0 ? FPage.size() : Query) + Raw.toString();
  }
  return FDirectory + Raw.toString();
}

void TUrlResolver::SplitPageUrl() {
  if (FSplit) return;
  FSplit = true;
  const QStringView PageUrl = FPageUrl;
  const qsizetype Colon = PageUrl.indexOf(u':');
  FScheme = Colon > 0 ? PageUrl.first(Colon).toString().toLower() : u"http"_s;
  QStringView Rest = Colon > 0 ? PageUrl.sliced(Colon + 1) : PageUrl;
  if (!Rest.startsWith(u"//")) Rest = {};
  qsizetype PathAt = Rest.size();
  for (qsizetype I = 2; I < Rest.size(); ++I) {
    if (Rest[I] == u'/' || Rest[I] == u'?' || Rest[I] == u'#') {
      PathAt = I;
      break;
    }
  }
  FOrigin = FScheme + u':' + Rest.first(PathAt).toString();
  QStringView Path = Rest.sliced(PathAt);
  if (const qsizetype Hash = Path.indexOf(u'#'); Hash >= 0) Path.truncate(Hash);
  FPage = FOrigin + (Path.startsWith(u'/') ? Path.toString() : u'/' + Path.toString());
  QStringView Directory = Path;
  if (const qsizetype Query = Directory.indexOf(u'?'); Query >= 0) Directory.truncate(Query);
  Directory.truncate(Directory.lastIndexOf(u'/') + 1);
  FDirectory = FOrigin + (Directory.isEmpty() ? u"/"_s : Directory.toString());
}
