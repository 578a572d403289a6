#pragma once

#include <QString>

#include "net/BuildSettings.h"

// The two hosts of the service, each "host" or "host:port". The defaults are the build
// settings; tests and the demo point a window at a service of their own.
struct TServiceHosts {
  QString MainSite = QStringLiteral(SENTAVI_MAIN_SITE_HOST);
  QString MiniHome = QStringLiteral(SENTAVI_MINIHOME_HOST);
};
