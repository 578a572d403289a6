#pragma once

#include <QApplication>
#include <QTranslator>

#include "net/HttpClient.h"

// The program's start-up, the same for the program, the demo build and the benchmarks, so
// that each runs the very application the user gets: libcurl's process-wide set-up, then the
// application object with its names, icon and menu entry, and the toolkit's own texts (the
// panes' context menu, the target box's) in Korean like the rest of the window.
class TStartUp {
 public:
  TStartUp(int& ArgC, char** ArgV);
  TStartUp(const TStartUp&) = delete;
  TStartUp& operator=(const TStartUp&) = delete;

  // False when libcurl could not be set up; the program cannot fetch a page then.
  bool Ok() const { return FCurl.Ok(); }
  // Whether the toolkit's Korean texts were found and are in use.
  bool HasKoreanToolkitTexts() const { return FKoreanToolkitTexts; }

 private:
  // First: libcurl is set up before the toolkit starts any thread of its own.
  TCurlGlobal FCurl;
  QApplication FApplication;
  QTranslator FToolkitTexts;
  bool FKoreanToolkitTexts = false;
};
