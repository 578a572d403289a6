#pragma once

#include <QString>
#include <QStringView>

// The URLs a post writes, read as a browser reads them on the page at PageUrl: "//host",
// "/path", "?query", "#part" and relative paths resolve against the page's address.
class TUrlResolver {
 public:
  explicit TUrlResolver(QStringView PageUrl) : FPageUrl(PageUrl) {}

  // Raw, absolute, resolved against the page; empty for what asks the network for nothing
  // (data:, javascript:, an empty value, a URL without a host) or not by HTTP. Blanks around it
  // and line breaks and tabs in it are dropped, a backslash before its query is a slash; cut to
  // MaxRequestUrlLength.
  QString Resolve(QStringView Raw);

 private:
  void SplitPageUrl();
  QString WithScheme(QStringView Raw, QStringView Name, QStringView Rest);
  QString Relative(QStringView Raw);

  QStringView FPageUrl;
  // The page's scheme, origin, address and folder, made when a URL first needs them: most
  // posts' URLs are absolute.
  bool FSplit = false;
  QString FScheme, FOrigin, FPage, FDirectory;
};
