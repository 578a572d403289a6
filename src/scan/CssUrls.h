#pragma once

#include <QString>
#include <QStringView>

// One address a style sheet names: as written, its escapes undone (not yet resolved against
// the page); where its "url(" or "@import" stands in the sheet; and whether it imports a style
// sheet (else it names a picture).
struct TCssUrl {
  QString Url;
  qsizetype At = 0;
  bool Import = false;
};

// The addresses of a style sheet, in order: every url() outside comments and strings, and,
// where Imports holds (the text of a <style> element, not a style attribute), every
// @import's, whether it is written as a string or as url(). Each character is read once.
class TCssUrls {
 public:
  TCssUrls(QStringView Css, bool Imports) : FCss(Css), FImports(Imports) {}

  // The next address of the sheet; false when it holds no more.
  bool Next(TCssUrl& Found);

 private:
  QStringView FCss;
  bool FImports;
  qsizetype FAt = 0;
};
