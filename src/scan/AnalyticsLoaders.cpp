// The loaders of self-hosted web analytics, known by their tag's shape.
#include "scan/AnalyticsLoaders.h"

#include "scan/HtmlTags.h"
#include "scan/PostCharacters.h"

using namespace Qt::Literals::StringLiterals;
using namespace PostCharacters;

const std::array<TAnalyticsLoader, 5> AnalyticsLoaders = {{
    {"Umami"_L1, "data-website-id"_L1, "https://umami.is/docs/tracker-configuration"_L1},
    {"Plausible"_L1, "data-domain"_L1,
     "https://www.mintlify.com/plausible/analytics/integration/tracker-script"_L1},
    {"Fathom"_L1, "data-site"_L1, "https://usefathom.com/support/tracking"_L1},
    {"GoatCounter"_L1, "data-goatcounter"_L1, "https://github.com/arp242/goatcounter"_L1},
    {"Matomo Tag Manager"_L1, "/js/container_*.js"_L1,
     "https://developer.matomo.org/guides/tagmanager/embedding"_L1},
}};

namespace {

enum TRow { rUmami, rPlausible, rFathom, rGoatCounter, rMatomoContainer };

bool AllOf(QStringView Text, bool (*Test)(QChar)) {
  for (const QChar C : Text)
    if (!Test(C)) return false;
  return true;
}

bool IsHex(QChar C) { return HexDigit(C) >= 0; }
bool IsUpperOrDigit(QChar C) { return (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9'); }
bool IsAlnum(QChar C) { return IsAsciiAlnum(C); }

// Umami's website id: a UUID, 8-4-4-4-12 hexadecimal digits.
bool IsWebsiteId(QStringView Value) {
  static constexpr qsizetype Groups[] = {8, 4, 4, 4, 12};
  qsizetype At = 0;
  for (const qsizetype Size : Groups) {
    if (At > 0 && (At >= Value.size() || Value[At++] != u'-')) return false;
    if (Value.size() - At < Size || !AllOf(Value.sliced(At, Size), IsHex)) return false;
    At += Size;
  }
  return At == Value.size();
}

// The file name of a URL's path, without its query or fragment.
QStringView FileName(QStringView Url) {
  qsizetype End = Url.size();
  for (const QChar Stop : {u'?', u'#'})
    if (const qsizetype At = Url.indexOf(Stop); At >= 0 && At < End) End = At;
  const QStringView Path = Url.first(End);
  return Path.sliced(Path.lastIndexOf(u'/') + 1);
}

// Matomo Tag Manager's container: /js/container_ and an id of eight letters and digits.
bool IsMatomoContainer(QStringView Url) {
  const QStringView Name = FileName(Url);
  constexpr qsizetype IdSize = 8;
  if (!StartsAt(Name, 0, "container_"_L1) || Name.size() != 10 + IdSize + 3) return false;
  if (!Name.endsWith(u".js", Qt::CaseInsensitive) || !AllOf(Name.sliced(10, IdSize), IsAlnum))
    return false;
  const qsizetype NameAt = Url.size() - Name.size();
  return NameAt >= 4 && Url.sliced(0, NameAt).endsWith(u"/js/", Qt::CaseInsensitive);
}

// The row whose attribute Name, of Value, marks a loader of the file FileName; -1 for none.
int LoaderRow(QStringView Name, QStringView Value, QStringView File) {
  const bool ScriptJs = Is(File, "script.js"_L1);
  if (Is(Name, "data-website-id"_L1)) return IsWebsiteId(Value) ? rUmami : -1;
  if (Is(Name, "data-goatcounter"_L1))
    return Value.contains(u"/count", Qt::CaseInsensitive) ? rGoatCounter : -1;
  if (Is(Name, "data-domain"_L1)) {
    const bool Domain = Value.contains(u'.') && !Value.contains(u' ') && !Value.contains(u'/');
    const bool PlausibleFile =
        ScriptJs || StartsAt(File, 0, "script."_L1) || StartsAt(File, 0, "plausible"_L1);
    return Domain && PlausibleFile && File.endsWith(u".js", Qt::CaseInsensitive) ? rPlausible : -1;
  }
  if (Is(Name, "data-site"_L1)) {
    const bool SiteId = Value.size() >= 5 && Value.size() <= 16 && AllOf(Value, IsUpperOrDigit);
    return SiteId && ScriptJs ? rFathom : -1;
  }
  return -1;
}

}  // namespace

const TAnalyticsLoader* AnalyticsLoaderOf(QStringView Content, qsizetype TagAt, QStringView Url) {
  if (IsMatomoContainer(Url)) return &AnalyticsLoaders[rMatomoContainer];
  if (TagAt < 0 || TagAt >= Content.size() || Content[TagAt] != u'<') return nullptr;
  qsizetype NameEnd = TagAt + 1;
  while (NameEnd < Content.size() && !EndsTagName(Content[NameEnd])) ++NameEnd;
  if (!Is(Content.sliced(TagAt + 1, NameEnd - TagAt - 1), "script"_L1)) return nullptr;
  const QStringView File = FileName(Url);
  int Row = -1;
  ReadAttributes(Content, NameEnd, [&](QStringView Name, QStringView Raw) {
    if (Row < 0) Row = LoaderRow(Name, TAttributeValue(Raw).View.trimmed(), File);
  });
  return Row < 0 ? nullptr : &AnalyticsLoaders[Row];
}
