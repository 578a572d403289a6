#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

#include "net/HttpSession.h"
#include "net/PageResult.h"
#include "scan/Finding.h"
#include "scan/ScanEvents.h"

// Where an item was read: its section (the check item's caption), the page and when that page
// arrived, and the item itself as a finding names it.
struct TItemOrigin {
  QString Section;
  QString Url;
  QDateTime When;
  QString Description;
};

// What a section's crawl needs of the scan it is part of, and all it may touch of it: its
// limits and clock, the fetch of a page in the crawl's own request group, and what a section
// reports. The scan engine is the one host; a crawl knows nothing else of it.
class TCrawlHost {
 public:
  virtual ~TCrawlHost() = default;

  // Pages fetched at once; at 1 the crawl asks for each page only when its turn comes.
  virtual int TransfersAtOnce() const = 0;
  // The scan was asked to stop (its StopFlag is raised).
  virtual bool StopRequested() const = 0;
  virtual QDateTime Now() const = 0;
  // The address of a page of the mini-homepage's host.
  virtual QString MiniHomeUrl(const QString& PathAndQuery) const = 0;
  // Every page of the scan is aborted, those still to be asked for included.
  virtual bool ScanAborted() const = 0;

  // Fetches one page at Place among the scan's requests.
  virtual QCoro::Task<TPageResult> FetchPage(QString Url, TQueuePlace Place) = 0;
  // Aborts every page of Group on its way.
  virtual void AbortGroup(int Group) = 0;

  // What a section reports when its turn comes: a status line with the time its event
  // happened, and a page that could not be read (counted, and its line in the status pane).
  virtual void StatusLine(const QString& Text, const QDateTime& When) = 0;
  virtual void PageUnreadable(const TUnreadablePage& Page) = 0;
  // An item is classified as soon as it is read, so that its page need not be kept; what was
  // found is recorded (counted and reported) at the section's turn. Nothing when the
  // classifier failed on the item: it is recorded as one that could not be examined.
  virtual std::optional<TFinding> Classify(const QString& Content, const QString& Description) = 0;
  virtual void Record(const std::optional<TFinding>& Finding, const TItemOrigin& Origin) = 0;
};
