// Sentavi pointed at the sample service (tools/sample-service) instead of the real one.
//
//   sentavi-demo [--port N]     (the sample service's port, default 8949)

#include <cstdio>

#include "ui/MainForm.h"
#include "ui/StartUp.h"

int main(int argc, char* argv[]) {
  TStartUp StartUp(argc, argv);
  if (!StartUp.Ok()) return 1;

  uint Port = 8949;
  const QStringList Args = QApplication::arguments();
  if (Args.size() == 3 && Args[1] == QStringLiteral("--port")) {
    bool Ok = false;
    Port = Args[2].toUInt(&Ok);
    if (!Ok || Port == 0 || Port > 65535) {
      std::fprintf(stderr, "usage: sentavi-demo [--port N]\n");
      return 2;
    }
  } else if (Args.size() != 1) {
    std::fprintf(stderr, "usage: sentavi-demo [--port N]\n");
    return 2;
  }
  const QString Address = QStringLiteral("127.0.0.1:%1").arg(Port);
  TMainForm MainForm(TServiceHosts{Address, Address});
  MainForm.show();
  return QApplication::exec();
}
