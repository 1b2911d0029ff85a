/*
 * Converts between UTC moments and local wall time using plain millisecond counts since 1970
 * rather than QDateTime arithmetic, and parses and formats dates and times of day. The user's zone
 * is held in a function-local static that a pending callable can replace on first read. utcToLocal
 * and localToUtc both go through offsetAtUtcMs, which caches per thread the offset of the zone's
 * current stretch between transitions.
 */
#include "timezones/localtime.h"

#include <functional>

#include <limits>

namespace {

QTimeZone &chosenZone()
{
    static QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

// Holds the deferred zone source; it is empty once the zone is settled.
std::function<QTimeZone()> &pendingZone()
{
    static std::function<QTimeZone()> pending;
    return pending;
}

constexpr qint64 MsPerDay = 24 * 60 * 60 * 1000;

// Reads one or two decimal digits at pos; -1 when there are none.
int readSmallNumber(QStringView text, qsizetype &pos)
{
    int value = 0;
    int digits = 0;
    // Up to three digits are consumed so that a run like "123" is rejected as a whole rather than
    // read as "12" with "3" left over; the check below 0x80 keeps other scripts' digits out.
    while (pos < text.size() && digits < 3 && text[pos].isDigit() && text[pos].unicode() < 0x80) {
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 || digits > 2 ? -1 : value;
}

qint64 toMs(QDate date, QTime time)
{
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * MsPerDay + time.msecsSinceStartOfDay();
}

LocalTime::Moment fromMs(qint64 ms)
{
    // Floor division for negative counts: ms = -1 gives day -1 and inDay 86399999, that is
    // 1969-12-31 23:59:59.999.
    const qint64 day = ms >= 0 ? ms / MsPerDay : (ms - MsPerDay + 1) / MsPerDay;
    const int inDay = static_cast<int>(ms - day * MsPerDay);
    return {QDate(1970, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(inDay)};
}

// A zone's offset holds from one transition to the next; a list of visits mostly stays
// within one such stretch, so the stretch of the last answer is kept.
int offsetAtUtcMs(const QTimeZone &zone, qint64 ms)
{
    thread_local QTimeZone cachedZone;
    // validFrom above validUntil makes the cached stretch empty, so the first call on each thread
    // always asks the zone.
    thread_local qint64 validFrom = 1;
    thread_local qint64 validUntil = 0;
    thread_local int cachedOffset = 0;
    // The zone is compared because one cache serves every zone used on this thread.
    if (ms >= validFrom && ms < validUntil && zone == cachedZone)
        return cachedOffset;

    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    cachedZone = zone;
    cachedOffset = zone.offsetFromUtc(moment);
    // Asking just after ms makes a transition exactly at ms count as the start of this stretch, so
    // the stretch is [validFrom, validUntil).
    const QTimeZone::OffsetData previous = zone.previousTransition(moment.addMSecs(1));
    const QTimeZone::OffsetData next = zone.nextTransition(moment);
    validFrom =
        previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    validUntil = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    return cachedOffset;
}

} // namespace

namespace LocalTime {

QTimeZone userZone()
{
    // The pending callable runs once, on the first call after it was set; it may block until the
    // other thread's result is ready, and is then dropped so later calls read the stored zone.
    if (pendingZone()) {
        chosenZone() = pendingZone()();
        pendingZone() = nullptr;
    }
    return chosenZone();
}

void setUserZone(const QTimeZone &zone)
{
    // Clearing the pending callable means an explicit choice wins over a zone still being worked
    // out.
    pendingZone() = nullptr;
    chosenZone() = zone;
}

void setUserZonePending(std::function<QTimeZone()> zone)
{
    pendingZone() = std::move(zone);
}

void resetUserZone()
{
    setUserZone(QTimeZone::systemTimeZone());
}

std::optional<QTime> readTimeOfDay(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int hour = readSmallNumber(text, pos);
    // Hour must be followed by ":"; "7:5" passes and becomes 07:05.
    if (hour < 0 || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    const int minute = readSmallNumber(text, pos);
    if (minute < 0)
        return std::nullopt;
    int second = 0;
    // After the minutes only the end of the text or ":" and seconds may follow.
    if (pos < text.size()) {
        if (text[pos] != u':')
            return std::nullopt;
        ++pos;
        second = readSmallNumber(text, pos);
        if (second < 0 || pos != text.size())
            return std::nullopt;
    }
    // Ranges are checked only after the whole text has been read, so "24:00" fails here rather
    // than in the digit reading.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

std::optional<QDate> readDate(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // Returns -1 for a field holding anything other than ASCII digits; the date is kept only if
    // QDate accepts the three numbers.
    auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Written digit by digit: QString::arg dominated the import of a large file.
QString timeText(QTime time)
{
    const char16_t text[] = {char16_t('0' + time.hour() / 10), char16_t('0' + time.hour() % 10), u':',
                             char16_t('0' + time.minute() / 10), char16_t('0' + time.minute() % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 5);
}

QString dateText(QDate date)
{
    const int y = date.year();
    // Years outside 1..9999 do not fit four digits, so they take the slower general formatting.
    if (y < 1 || y > 9999)
        return QStringLiteral("%1-%2-%3")
            .arg(y)
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    const char16_t text[] = {char16_t('0' + y / 1000),
                             char16_t('0' + y / 100 % 10),
                             char16_t('0' + y / 10 % 10),
                             char16_t('0' + y % 10),
                             u'-',
                             char16_t('0' + date.month() / 10),
                             char16_t('0' + date.month() % 10),
                             u'-',
                             char16_t('0' + date.day() / 10),
                             char16_t('0' + date.day() % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString invalidTimeMessage(const QString &text)
{
    return QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(text);
}

Moment utcToLocal(Moment utc, const QTimeZone &zone)
{
    const qint64 ms = toMs(utc.date, utc.time);
    return fromMs(ms + qint64(offsetAtUtcMs(zone, ms)) * 1000);
}

Moment localToUtc(Moment local, const QTimeZone &zone)
{
    const qint64 localMs = toMs(local.date, local.time);
    // The offsets a day either side are the only ones this local time can belong to.
    const int before = offsetAtUtcMs(zone, localMs - MsPerDay);
    const int after = offsetAtUtcMs(zone, localMs + MsPerDay);
    // Of two readings the larger offset gives the earlier moment.
    for (const int offset : {std::max(before, after), std::min(before, after)}) {
        const qint64 utcMs = localMs - qint64(offset) * 1000;
        if (offsetAtUtcMs(zone, utcMs) == offset)
            return fromMs(utcMs);
    }
    // Reached only for a skipped local time, where no offset reproduces the reading.
    return fromMs(localMs - qint64(before) * 1000);
}

int currentOffsetSeconds(const QTimeZone &zone)
{
    return zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
}

} // namespace LocalTime
