#pragma once

#include <QByteArray>
#include <chrono>

// What the blocking client, the session and the transfer they share agree on: the limits a
// fetch runs under, and what it came to.

// Limits of one fetch. The connect time-out is the service's; the others keep a server that
// stalls or floods from freezing the window or filling memory. Tests lower them.
struct THttpLimits {
  std::chrono::milliseconds ConnectTimeout{5000};
  std::chrono::milliseconds IdleTimeout{30000};    // no byte received for this long
  std::chrono::milliseconds TotalTimeout{120000};  // the whole fetch
  qint64 MaxBodyBytes = 32 * 1024 * 1024;
  qint64 MaxHeadBytes = 1024 * 1024;  // every head line and trailer of one answer together
};

// What one fetch came to.
struct THttpResult {
  enum TOutcome {
    NotSent,   // the URL cannot go out as it stands (a NUL, a "#", a blank): nothing was sent
    NoAnswer,  // no status line arrived: refused, reset or timed out before it
    CutOff,    // a status line arrived but the answer did not come to its end, or was too large
    Complete,  // a whole answer arrived, whatever its status
    Aborted,   // its owner gave the request up before it ended (a Stop, the session's end)
  };
  TOutcome Outcome = NoAnswer;
  // The code to report: the answer's, or when no status line arrived the last one the blocking
  // client received during its scan, or -1 (always -1 for a request of a session).
  int Status = -1;
  // A complete 2xx answer without a Location header; only then does Body hold its bytes.
  bool Fetched = false;
  QByteArray Body;
};
