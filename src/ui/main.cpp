// Sentavi: the window, pointed at the service's hosts of the build.
#include "ui/MainForm.h"
#include "ui/StartUp.h"

int main(int argc, char* argv[]) {
  TStartUp StartUp(argc, argv);
  if (!StartUp.Ok()) return 1;
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
