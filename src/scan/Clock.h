#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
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

  // The system's zone and separators, each read once, when the clock is made.
  static TWallClock System();
};

// The local time of Zone at the instants UtcNow gives: the UTC time plus the zone's offset
// from UTC at that instant, as a time with that offset. The zone's rules are read once, when
// Zone is made, where the C library's local time looks again at the system's zone file at every
// reading.
std::function<QDateTime()> ZoneTime(
    QTimeZone Zone, std::function<QDateTime()> UtcNow = &QDateTime::currentDateTimeUtc);

// "[yyyy/mm/dd hh:nn:ss] ": how a status line is stamped with the time When, in the clock's
// regional separators. The window's panes and the command-line reports share it.
QString TimeStamp(const TWallClock& Clock, const QDateTime& When);
