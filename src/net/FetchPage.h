#pragma once

#include <QString>

#include "net/HttpClient.h"
#include "net/HttpSession.h"
#include "net/PageResult.h"

// The page as a caller sees the answer: decoded when fetched, else the status code as text.
TPageResult PageResultOf(const THttpResult& Answer);

// The blocking fetch, the seam the tests use (a scan awaits FetchPageAsync, below).
// Fetches one page by POST through the scan's client. True: Body is the page, decoded from the
// legacy code page. False: Body is the status code as decimal text ("302", "-1", ...).
// Never throws and never logs.
bool FetchPage(QString& Body, THttpClient& Http, const QString& Url, const QString& PostData = {},
               const QString& Referer = {});

// The same fetch, telling also how it ended.
TPageResult FetchPageResult(THttpClient& Http, const QString& Url, const QString& PostData = {},
                            const QString& Referer = {});

// The same fetch through a scan's session, without blocking, at Place among its requests.
// Session is used only until the task first suspends; a page whose Outcome is Aborted was given
// up (a Stop, its group given up, the session's end).
QCoro::Task<TPageResult> FetchPageAsync(THttpSession& Session, QString Url, QString PostData = {},
                                        QString Referer = {}, TQueuePlace Place = {});
