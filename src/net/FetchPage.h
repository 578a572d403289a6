#pragma once

#include <QString>

class THttpClient;

// Fetches one page by POST through the scan's client. True: Body is the page, decoded from the
// legacy code page. False: Body is the status code as decimal text ("302", "-1", ...).
// Never throws and never logs.
bool FetchPage(QString& Body, THttpClient& Http, const QString& Url, const QString& PostData = {},
               const QString& Referer = {});
