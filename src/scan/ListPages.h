#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TExParser;
class TMainForm;
struct TPageResult;

// The list pages a crawler reads at most per section. The page after the last one is still
// fetched and tested for the continuation marker, then left unread.
inline constexpr int32_t LastListPage = 99;

// The frame the four section crawlers share: the start line, the first list page or the error
// line, the turn from one list page to the next, the pages that could not be read, and the
// counts that end a section. Each crawler keeps only what is particular to its pages.
class TSectionCrawl {
 public:
  // Label is the section's name as its findings begin ("소개" for "소개 - ..."). Writes the
  // section's start line.
  TSectionCrawl(TMainForm& Form, QString Label, const QString& StartLine, int32_t ItemLimit);

  // Fetches any page of the section into Page's Source; where its reading starts is the
  // crawler's to set, since the cursor's position decides what its first cut steps over. A page
  // that could not be read is counted and named in the status pane; false for
  // every page that was not fetched, whatever the reason.
  bool Fetch(TExParser& Page, const QString& Url);
  // The first list page: when it is not fetched the section ends with the error line (and no
  // second line for the same page).
  bool FetchFirstListPage(TExParser& List, const QString& Url);
  // From a list page read to its end on to the next one: lets the window handle its pending
  // messages (where a Stop click takes effect), fetches the next page and tells whether it is to
  // be read. It is not after a Stop, when it lacks ContinuationMarker (a failed fetch leaves a
  // status code there, which holds none) or when it lies past LastListPage.
  bool TurnListPage(TExParser& List, const std::function<QString(int32_t)>& ListUrl,
                    const QString& ContinuationMarker);

  // Counts an item handed to the classifier; true when the section ends with it. The count is
  // raised before it is compared, so ItemLimit + 1 items are classified at most (9, 21 or 51),
  // and a Stop ends the section at the item after it.
  bool CountItem();
  // Tested after an item that was passed over: true once the section is to end.
  bool Ended() const;
  // Counts a view page that gave no item (not fetched, empty, or only items already read);
  // true when the section ends with it. Such pages are bounded like items, ItemLimit + 1 per
  // section, so a list page of dead links cannot make a section send thousands of requests.
  bool CountEmptyView();
  // Tested before a view page is asked for: after a Stop no further page is requested.
  static bool Stopped();

 private:
  TMainForm& FForm;
  QString FLabel;
  int32_t FItemLimit;
  int32_t FItemCount = 0;
  int32_t FEmptyViews = 0;
  int32_t FPageNumber = 1;
};
