#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// The millisecond tick counter: 32 bits, wrapping after 2^32 ms. Tests set one of their own.
using TTickCounter = std::function<uint32_t()>;
TTickCounter SystemTickCounter();

// The local clock with the user's regional separators. Tests set a fixed date and their own
// separators.
struct TWallClock {
  std::function<QDateTime()> Now;
  QString DateSeparator;
  QString TimeSeparator;
  QString DecimalSeparator;

  static TWallClock System();
};

// "[yyyy/mm/dd hh:nn:ss] ": how a status line is stamped with the time When, in the clock's
// regional separators. The window's panes and the command-line reports share it.
QString TimeStamp(const TWallClock& Clock, const QDateTime& When);
