#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TExParser;
class THttpClient;

// The list pages a crawler reads at most per section. The page after the last one is still
// fetched and tested for the continuation marker, then left unread.
inline constexpr int32_t LastListPage = 99;

// Moves a crawler from a list page read to its end on to the next one: lets the window handle
// its pending messages (where a Stop click takes effect), fetches the next page into List and
// tells whether it is to be read. It is not when it lacks ContinuationMarker (a failed fetch
// leaves a status code there, which holds none) or lies past LastListPage.
bool TurnListPage(TExParser& List, THttpClient& Http, int32_t& PageNumber,
                  const std::function<QString(int32_t)>& ListUrl,
                  const QString& ContinuationMarker);
