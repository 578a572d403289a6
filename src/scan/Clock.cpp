// The tick counter and the wall clock the scan reads, with the regional separators of its stamps.
#include "scan/Clock.h"

#include <QElapsedTimer>
#include <QLocale>

TTickCounter SystemTickCounter() {
  return [] {
    // Milliseconds since boot, cut to 32 bits as the tick counter the elapsed time is read from.
    QElapsedTimer Timer;
    Timer.start();
    return static_cast<uint32_t>(Timer.msecsSinceReference());
  };
}

namespace {

// The first character of a regional date or time format that is not part of a field.
QString SeparatorOf(const QString& Format, const QString& Fallback) {
  for (const QChar C : Format) {
    if (!C.isLetter() && C != u' ' && C != u'\'') return QString(C);
  }
  return Fallback;
}

}  // namespace

std::function<QDateTime()> ZoneTime(QTimeZone Zone, std::function<QDateTime()> UtcNow) {
  return [Zone = std::move(Zone), UtcNow = std::move(UtcNow)] {
    const QDateTime Utc = UtcNow();
    return Utc.toOffsetFromUtc(Zone.offsetFromUtc(Utc));
  };
}

TWallClock TWallClock::System() {
  const QLocale Locale = QLocale::system();
  TWallClock Clock;
  // A list of many members stamps tens of thousands of lines: the zone is read for the clock's
  // life, its changes of offset (summer time) included, but not a change of the system's zone
  // meanwhile.
  const QTimeZone Zone = QTimeZone::systemTimeZone();
  Clock.Now = Zone.isValid() ? ZoneTime(Zone) : [] { return QDateTime::currentDateTime(); };
  Clock.DateSeparator = SeparatorOf(Locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
  Clock.TimeSeparator = SeparatorOf(Locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
  Clock.DecimalSeparator = Locale.decimalPoint();
  return Clock;
}

QString TimeStamp(const TWallClock& Clock, const QDateTime& When) {
  const QDate D = When.date();
  const QTime T = When.time();
  auto Two = [](int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); };
  return QStringLiteral("[") + QStringLiteral("%1").arg(D.year(), 4, 10, QLatin1Char('0')) +
         Clock.DateSeparator + Two(D.month()) + Clock.DateSeparator + Two(D.day()) +
         QStringLiteral(" ") + Two(T.hour()) + Clock.TimeSeparator + Two(T.minute()) +
         Clock.TimeSeparator + Two(T.second()) + QStringLiteral("] ");
}
