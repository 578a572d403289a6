#include "ListPages.h"

#include <QCoreApplication>

#include "ExParser.h"
#include "FetchPage.h"

bool TurnListPage(TExParser& List, THttpClient& Http, int32_t& PageNumber,
                  const std::function<QString(int32_t)>& ListUrl,
                  const QString& ContinuationMarker) {
  // Between list pages, and only here, the window gets to handle a Stop click.
  QCoreApplication::processEvents();
  ++PageNumber;
  // The cursor still stands where the previous page ended. 0 reads the new page from its
  // first character, and its first cut then steps over one character less than from 1.
  List.Position = 0;
  // The result is not looked at: what the page holds decides.
  FetchPage(List.Source, Http, ListUrl(PageNumber));
  return List.Source.contains(ContinuationMarker) && PageNumber <= LastListPage;
}
