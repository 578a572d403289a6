// Reads a scan's target from what the user typed or pasted, and encodes it for a URL.
#include "scan/TargetInput.h"

#include <QUrl>

#include "text/ExString.h"

namespace {

QString PlainDigits(QString Text) {
  for (QChar& C : Text) {
    if (C >= QChar(0xFF10) && C <= QChar(0xFF19)) C = QChar(u'0' + (C.unicode() - 0xFF10));
  }
  return Text;
}

// Whether an address's authority is the host given: letter case does not count, nor a port
// 80 written out or left out.
bool IsHost(QStringView Authority, const QString& Host) {
  auto WithoutPort80 = [](QStringView Text) {
    return Text.endsWith(u":80") ? Text.chopped(3) : Text;
  };
  return !Authority.isEmpty() &&
         WithoutPort80(Authority).compare(WithoutPort80(Host), Qt::CaseInsensitive) == 0;
}

// The member an address names, decoded; nothing where it names nobody, or where it would bring
// a control character (a line break in a status line) that no one could have typed.
std::optional<QString> Decoded(QStringView Encoded) {
  QString Text = QUrl::fromPercentEncoding(Encoded.toString().toUtf8());
  if (Text.isEmpty()) return std::nullopt;
  for (const QChar C : Text) {
    if (C.category() == QChar::Other_Control) return std::nullopt;
  }
  return Text;
}

// The value of "tid" in an address's query, or nothing.
std::optional<QString> TidOf(QStringView Query) {
  for (QStringView Pair : Query.split(u'&')) {
    if (Pair.startsWith(u"tid=", Qt::CaseInsensitive)) return Decoded(Pair.sliced(4));
  }
  return std::nullopt;
}

// The domain of a main-site address: one path segment, perhaps with a "/" behind it, and no
// query, which would make it another page of the main site.
std::optional<QString> DomainOf(QStringView Path, bool HasQuery) {
  if (HasQuery || !Path.startsWith(u'/')) return std::nullopt;
  QStringView Segment = Path.sliced(1);
  if (Segment.endsWith(u'/')) Segment.chop(1);
  if (Segment.contains(u'/')) return std::nullopt;
  return Decoded(Segment);
}

// An address cut into the parts that name a member: where it points, its path and its query,
// with the scheme and the fragment gone.
struct TAddressParts {
  QStringView Authority;
  QStringView Path;
  QStringView Query;
  bool HasQuery = false;
};

TAddressParts PartsOf(QStringView Address) {
  for (QStringView Scheme : {u"http://", u"https://", u"//"}) {
    if (Address.startsWith(Scheme, Qt::CaseInsensitive)) {
      Address = Address.sliced(Scheme.size());
      break;
    }
  }
  if (const qsizetype Fragment = Address.indexOf(u'#'); Fragment >= 0)
    Address = Address.first(Fragment);
  TAddressParts Parts;
  if (const qsizetype Query = Address.indexOf(u'?'); Query >= 0) {
    Parts.Query = Address.sliced(Query + 1);
    Parts.HasQuery = true;
    Address = Address.first(Query);
  }
  const qsizetype PathStart = Address.indexOf(u'/');
  Parts.Authority = PathStart < 0 ? Address : Address.first(PathStart);
  Parts.Path = PathStart < 0 ? QStringView() : Address.sliced(PathStart);
  return Parts;
}

}  // namespace

std::optional<TTargetInput> ReadAddress(const QString& Text, const TServiceHosts& Hosts) {
  if (Text.size() > LongestAddress) return std::nullopt;
  const QString Address = PlainDigits(TrimControls(Text));
  const TAddressParts Parts = PartsOf(Address);
  // One service may play both hosts: its address names a TID with "tid=", a domain without.
  if (IsHost(Parts.Authority, Hosts.MiniHome)) {
    if (const std::optional<QString> TID = TidOf(Parts.Query)) return TTargetInput{*TID, false};
  }
  if (IsHost(Parts.Authority, Hosts.MainSite)) {
    if (const std::optional<QString> Domain = DomainOf(Parts.Path, Parts.HasQuery))
      return TTargetInput{*Domain, true};
  }
  return std::nullopt;
}

TTargetInput ReadTarget(const QString& Typed, bool ByDomain, const TServiceHosts& Hosts) {
  if (std::optional<TTargetInput> Member = ReadAddress(Typed, Hosts)) return *Member;
  return {PlainDigits(TrimControls(Typed)), ByDomain};
}

QString UrlComponent(const QString& Target) {
  return QString::fromLatin1(QUrl::toPercentEncoding(Target));
}
