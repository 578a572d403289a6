#include <QApplication>

#include "HttpClient.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  const TCurlGlobal Curl;
  if (!Curl.Ok()) return 1;
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Sentavi"));
  QApplication::setApplicationDisplayName(QStringLiteral("Sentavi"));
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
