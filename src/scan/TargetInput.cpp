// Reads a scan's target from what the user typed or pasted, and encodes it for a URL.
#include "scan/TargetInput.h"

#include <QUrl>
#include <optional>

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
  return WithoutPort80(Authority).compare(WithoutPort80(Host), Qt::CaseInsensitive) == 0;
}

// The member an address names, decoded; nothing where it would bring a control character (a
// line break in a status line) that no one could have typed.
std::optional<QString> Decoded(QStringView Encoded) {
  QString Text = QUrl::fromPercentEncoding(Encoded.toString().toUtf8());
  for (const QChar C : Text) {
    if (C.category() == QChar::Other_Control) return std::nullopt;
  }
  return Text;
}

// The value of "tid" in an address's query, or nothing.
std::optional<QString> TidOf(QStringView PathAndQuery) {
  const qsizetype Fragment = PathAndQuery.indexOf(u'#');
  if (Fragment >= 0) PathAndQuery = PathAndQuery.first(Fragment);
  const qsizetype Query = PathAndQuery.indexOf(u'?');
  if (Query < 0) return std::nullopt;
  for (QStringView Pair : PathAndQuery.sliced(Query + 1).split(u'&')) {
    if (Pair.startsWith(u"tid=", Qt::CaseInsensitive)) return Decoded(Pair.sliced(4));
  }
  return std::nullopt;
}

// The domain of a main-site address: one path segment, perhaps with a "/" behind it.
std::optional<QString> DomainOf(QStringView PathAndQuery) {
  if (!PathAndQuery.startsWith(u'/')) return std::nullopt;
  QStringView Segment = PathAndQuery.sliced(1);
  if (Segment.endsWith(u'/')) Segment.chop(1);
  if (Segment.isEmpty() || Segment.contains(u'/') || Segment.contains(u'?') ||
      Segment.contains(u'#'))
    return std::nullopt;
  return Decoded(Segment);
}

}  // namespace

TTargetInput ReadTarget(const QString& Typed, bool ByDomain, const TServiceHosts& Hosts) {
  TTargetInput Target{PlainDigits(TrimControls(Typed)), ByDomain};
  QStringView Address = Target.Text;
  for (QStringView Scheme : {u"http://", u"https://"}) {
    if (!Address.startsWith(Scheme, Qt::CaseInsensitive)) continue;
    Address = Address.sliced(Scheme.size());
    const qsizetype PathStart = Address.indexOf(u'/');
    const QStringView Authority = PathStart < 0 ? Address : Address.first(PathStart);
    const QStringView PathAndQuery = PathStart < 0 ? QStringView() : Address.sliced(PathStart);
    if (IsHost(Authority, Hosts.MiniHome)) {
      if (const std::optional<QString> TID = TidOf(PathAndQuery)) return {*TID, false};
    }
    if (IsHost(Authority, Hosts.MainSite)) {
      if (const std::optional<QString> Domain = DomainOf(PathAndQuery)) return {*Domain, true};
    }
    break;
  }
  return Target;
}

QString UrlComponent(const QString& Target) {
  return QString::fromLatin1(QUrl::toPercentEncoding(Target));
}
