// The main of every test program: the offscreen platform, libcurl, and the one application.
#include <gtest/gtest.h>

#include <QApplication>

#include "net/HttpClient.h"

int main(int argc, char** argv) {
  // Set here, not in the environment: test discovery runs this program at build time, where
  // there may be no display. A run that gives the offscreen platform screens of its own
  // ("offscreen:configfile=...") keeps them.
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"offscreen:"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const TCurlGlobal Curl;
  if (!Curl.Ok()) return 1;
  QApplication Application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
