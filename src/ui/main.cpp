#include <QApplication>

#include "Unit1.h"

int main(int argc, char* argv[]) {
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Sentavi"));
  QApplication::setApplicationDisplayName(QStringLiteral("Sentavi"));
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
