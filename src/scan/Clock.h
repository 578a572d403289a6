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
