#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <optional>

// Conversion between the device's UTC moments and the user's local time. The offset is
// the one in force at the visit's own moment, so a July visit in Berlin reads UTC+2 even
// when it is imported in January.
namespace LocalTime {

// The user's time zone: the system's, unless a test or the command line chose another.
QTimeZone userZone();
void setUserZone(const QTimeZone &zone);
// The zone is still being worked out (on another thread): the first userZone() waits for
// zone() and keeps what it returns. Called on the thread that asks for the zone.
void setUserZonePending(std::function<QTimeZone()> zone);
void resetUserZone();

// Hours and minutes separated by ":", optionally ":" and seconds; one or two digits each,
// surrounding blanks allowed. Anything else, 24:00 and 25:70 included, is no time of day.
std::optional<QTime> readTimeOfDay(QStringView text);

// Four-digit year, two-digit month, two-digit day, separated by "-", and a real calendar day.
std::optional<QDate> readDate(QStringView text);

QString timeText(QTime time); // "hh:nn", seconds dropped
QString dateText(QDate date); // "yyyy-mm-dd"

QString invalidTimeMessage(const QString &text);

struct Moment
{
    QDate date;
    QTime time;
};

Moment utcToLocal(Moment utc, const QTimeZone &zone);

// A local time that the clock skips when daylight saving starts is read with the offset
// in force before the change, so it lands after the change by the skipped amount (02:30
// becomes 03:30 in Berlin). A local time that occurs twice when daylight saving ends is
// the first of the two, the one still in daylight saving time.
Moment localToUtc(Moment local, const QTimeZone &zone);

// Offset for a moment without a usable date: the one in force now.
int currentOffsetSeconds(const QTimeZone &zone);

} // namespace LocalTime
