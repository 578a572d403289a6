#include <QApplication>
#include <QIcon>

#include "HttpClient.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  const TCurlGlobal Curl;
  if (!Curl.Ok()) return 1;
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Sentavi"));
  QApplication::setApplicationDisplayName(QStringLiteral("Sentavi"));
  QIcon Icon;
  for (int Size : {16, 24, 32, 48, 128, 256})
    Icon.addFile(QStringLiteral(":/icons/sentavi-%1.png").arg(Size));
  QApplication::setWindowIcon(Icon);
  // Wayland shows no window icon; it looks up the menu entry of this name instead.
  QApplication::setDesktopFileName(QStringLiteral("sentavi"));
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
