#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

#include "net/FetchPage.h"
#include "net/HttpSession.h"

// Where a scan's pages come from. The session's own fetch unless a program puts another in its
// place (the scan's fuzz target serves pages without a network).
using TPageFetch =
    std::function<QCoro::Task<TPageResult>(THttpSession& Session, QString Url, TQueuePlace Place)>;

inline TPageFetch SessionPageFetch() {
  return [](THttpSession& Session, QString Url, TQueuePlace Place) {
    return FetchPageAsync(Session, std::move(Url), {}, {}, Place);
  };
}
