#pragma once

#include <QString>

#include "net/HttpResult.h"

// One page as a caller of the fetcher sees it.
struct TPageResult {
  bool Fetched = false;
  THttpResult::TOutcome Outcome = THttpResult::NoAnswer;
  int Status = -1;  // the code FetchPage reports
  QString Text;     // the page when fetched, else the status code as decimal text

  // A page that could not be read, as opposed to one that is not there: no whole answer
  // arrived, or the server failed at its own end (5xx). A 404 or a redirect is an answer.
  bool Unreadable() const {
    return Outcome != THttpResult::Complete || (Status >= 500 && Status <= 599);
  }
};
