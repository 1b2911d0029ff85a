/*
 * Fills and edits one FieldNote from three sources: a hand entry, a line of the device visits
 * file, and a working-file record that may run over several lines. Every text setter passes
 * through ShortField or withoutMarkers, so no stored field holds the working file's separators,
 * and the short fields also lose commas and are cut to width. Dates and times are kept twice, as
 * UTC and as local. The setters keep both in step through LocalTime, using the device's offset
 * where one was read and the user's zone otherwise.
 */
#include "records/fieldnote.h"

#include "records/deviceline.h"
#include "support/windows1252.h"
#include "timezones/localtime.h"

#include <algorithm>

namespace {

// The working file separates with these: a field holding one could never load back.
constexpr char16_t RecordStart = u'\x02';
constexpr char16_t TextEnd = u'\x03';

bool isMarker(QChar c)
{
    return c == RecordStart || c == TextEnd;
}

// Text without a marker is returned as it is; only text holding one goes through the removal.
QString withoutMarkers(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isMarker))
        return text;
    QString cleaned = text;
    cleaned.removeIf(isMarker);
    return cleaned;
}

// "+02:00" or "-05:30" after the working file's date; anything else is no offset.
std::optional<int> readOffset(QStringView text)
{
    // Takes exactly sign, two digits, colon, two digits. The digit checks stop toInt from taking a
    // sign in place of a digit. For example "-05:30" gives 5 and 30, so 19800 seconds, returned as
    // -19800.
    if (text.size() != 6 || (text[0] != u'+' && text[0] != u'-') || text[3] != u':')
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = text.mid(1, 2).toInt(&hoursOk);
    const int minutes = text.mid(4, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || !text[1].isDigit() || !text[4].isDigit() || hours > 15 || minutes > 59)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return text[0] == u'-' ? -seconds : seconds;
}

} // namespace

QString ShortField(QStringView text, int width)
{
    QString field;
    for (const QChar c : text) {
        // Only text with a character at or above U+0080 is passed through Windows1252::roundTrip;
        // ASCII text is copied as it is.
        if (c.unicode() >= 0x80) {
            field = Windows1252::roundTrip(text);
            break;
        }
    }
    if (field.isNull())
        field = text.toString();
    // A comma would split the device line and a marker the working-file record. Removal comes
    // before truncate, so width counts only kept characters.
    field.removeIf([](QChar c) { return c == u',' || isMarker(c); });
    field.truncate(width);
    return field;
}

QString FieldNote::workingFileDate() const
{
    // Only after a whole date: the offset must begin where an older reader cuts.
    if (!m_deviceOffset || m_utcDate.size() != DateWidth)
        return m_utcDate;
    // For example a whole date with offset 7200 gets "+02:00" appended; readOffset reads it back
    // from position DateWidth.
    return m_utcDate + OffsetSuffix(*m_deviceOffset);
}

QString OffsetSuffix(int offsetSeconds)
{
    // Leftover seconds below a minute are dropped and the sign comes from the input, so -19800
    // gives "-05:30" and 0 gives "+00:00".
    const int minutes = qAbs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void FieldNote::clear()
{
    *this = FieldNote();
}

bool FieldNote::fillByHand(const QString &code, const QString &date, const QString &time, const QString &type,
                           const TypeFilter &filter)
{
    setCacheCode(code);
    m_localDate = ShortField(date, DateWidth);
    // setLocalTime reads m_localDate, so both dates are set first; with a readable date it then
    // moves them to UTC.
    m_utcDate = m_localDate;
    if (!setLocalTime(time))
        return false;
    setLogType(type);
    applyTypeFilter(m_logType, filter);
    m_notes.clear();
    m_header.clear();
    m_footer.clear();
    m_localTime.clear();
    return true;
}

void FieldNote::fillFromDeviceLine(QStringView s, const TypeFilter &filter)
{
    const DeviceLine fields = SplitDeviceLine(s);
    setCacheCode(fields.code.toString());
    setUtcDate(fields.date.toString());
    setUtcTime(fields.time.toString());
    setLogType(fields.type.toString());
    applyTypeFilter(m_logType, filter);
    // Without the enclosing quotes.
    setNotes(fields.notes.size() > 2 ? fields.notes.mid(1, fields.notes.size() - 2).toString() : QString());
    m_header.clear();
    m_footer.clear();
    m_localTime.clear();
}

bool FieldNote::readWorkingFileRecord(const QString &s, const QStringList &strL, int &ix)
{
    // A line not opening with the record marker is no record; the caller learns this from false.
    if (!s.startsWith(RecordStart))
        return false;
    QString rest = s.mid(1);
    // A missing comma leaves the field empty and cuts nothing.
    auto takeField = [&rest]() {
        const qsizetype comma = rest.indexOf(u',');
        const QString field = comma < 0 ? QString() : rest.left(comma);
        rest.remove(0, comma + 1);
        return field;
    };
    setCacheCode(takeField());
    const QString date = takeField();
    setUtcDate(date);
    // The offset follows the whole date in the same field. setUtcDate keeps only DateWidth
    // characters, and readOffset gets the rest; a plain date leaves no offset.
    m_deviceOffset = readOffset(QStringView(date).mid(DateWidth));
    setUtcTime(takeField());
    setLogType(takeField());

    // Header, notes, footer: each between its own markers, possibly over several lines.
    QString texts[3];
    // A text whose start marker is missing stays empty. When the end marker is not yet in rest,
    // following lines are joined with CR LF and ix advances, so the caller resumes after the
    // record; running out of lines returns false.
    for (QString &text : texts) {
        if (!rest.contains(RecordStart))
            continue;
        rest.remove(0, 1);
        while (!rest.contains(TextEnd)) {
            if (ix + 1 >= strL.size())
                return false;
            ++ix;
            rest += QLatin1String("\r\n") + strL[ix];
        }
        const qsizetype end = rest.indexOf(TextEnd);
        text = rest.left(end);
        rest.remove(0, end + 1);
    }
    setHeader(texts[0]);
    setNotes(texts[1]);
    setFooter(texts[2]);
    // Whatever follows the footer's end marker is the mark: only exactly "1" marks the entry.
    m_marked = rest == QLatin1String("1");
    m_localTime.clear();
    return true;
}

void FieldNote::setNotes(const QString &text)
{
    m_notes = withoutMarkers(text);
}

void FieldNote::setHeader(const QString &text)
{
    m_header = withoutMarkers(text);
}

void FieldNote::setFooter(const QString &text)
{
    m_footer = withoutMarkers(text);
}

void FieldNote::setCacheCode(const QString &text)
{
    m_cacheCode = ShortField(text, CodeWidth);
}

void FieldNote::setLocalDate(const QString &text)
{
    m_localDate = ShortField(text, DateWidth);
    // With a readable date and time the local moment is converted to UTC; otherwise the UTC date
    // simply mirrors the local text.
    const auto date = LocalTime::readDate(m_localDate);
    const auto localTime = LocalTime::readTimeOfDay(m_localTime);
    if (date && localTime)
        setLocalMoment(*date, *localTime);
    else
        m_utcDate = m_localDate;
}

void FieldNote::setUtcDate(const QString &text)
{
    m_utcDate = ShortField(text, DateWidth);
    // The local date restarts as the UTC text; deriveLocalTime moves it later.
    m_localDate = m_utcDate;
}

void FieldNote::setUtcTime(const QString &text)
{
    m_utcTime = ShortField(text, TimeWidth);
}

void FieldNote::setLogType(const QString &text)
{
    m_logType = ShortField(text, TypeWidth);
}

bool FieldNote::setLocalTime(const QString &localTime)
{
    const auto time = LocalTime::readTimeOfDay(localTime);
    if (!time)
        return false;
    // Seconds are dropped; only whole minutes are kept.
    const QTime minutes(time->hour(), time->minute());
    const auto date = LocalTime::readDate(m_localDate);
    if (!date) {
        // Without a calendar day there is no moment: only the clock times move.
        const int offset =
            m_deviceOffset ? *m_deviceOffset : LocalTime::currentOffsetSeconds(LocalTime::userZone());
        m_localTime = LocalTime::timeText(minutes);
        // For example 10:15 local at offset 7200 gives 08:15 UTC. QTime wraps past midnight, and
        // no date changes.
        m_utcTime = LocalTime::timeText(minutes.addSecs(-offset));
        return true;
    }
    setLocalMoment(*date, minutes);
    return true;
}

void FieldNote::setLocalMoment(QDate date, QTime time)
{
    // Where the device told its offset, that is the zone of the visit.
    const QTimeZone zone = m_deviceOffset ? QTimeZone(*m_deviceOffset) : LocalTime::userZone();
    const LocalTime::Moment utc = LocalTime::localToUtc({date, time}, zone);
    // Read back, so that a time the clock skipped shows as the time it really was.
    const LocalTime::Moment local = LocalTime::utcToLocal(utc, zone);
    m_utcDate = LocalTime::dateText(utc.date);
    m_utcTime = LocalTime::timeText(utc.time);
    m_localDate = LocalTime::dateText(local.date);
    m_localTime = LocalTime::timeText(local.time);
}

QString FieldNote::nextLocalDay(const QString &s)
{
    const auto date = LocalTime::readDate(s);
    // An unreadable date is returned unchanged, and m_localDate keeps its value.
    if (!date)
        return s;
    m_localDate = LocalTime::dateText(date->addDays(1));
    return m_localDate;
}

void FieldNote::deriveLocalTime()
{
    const auto time = LocalTime::readTimeOfDay(m_utcTime);
    if (!time)
        return;
    const QTime minutes(time->hour(), time->minute());
    const QTimeZone zone = m_deviceOffset ? QTimeZone(*m_deviceOffset) : LocalTime::userZone();
    m_utcTime = LocalTime::timeText(minutes);
    const auto date = LocalTime::readDate(m_utcDate);
    // Without a readable date the clock is shifted by the zone's current offset, not the one at
    // the visit, and the local date copies the UTC text.
    if (!date) {
        m_localDate = m_utcDate;
        m_localTime = LocalTime::timeText(minutes.addSecs(LocalTime::currentOffsetSeconds(zone)));
        return;
    }
    const LocalTime::Moment local = LocalTime::utcToLocal({*date, minutes}, zone);
    m_localDate = LocalTime::dateText(local.date);
    m_localTime = LocalTime::timeText(local.time);
}

void FieldNote::applyTypeFilter(const QString &s, const TypeFilter &filter)
{
    const int index = LogTypeIndex(s);
    // Unknown types and Didn't find it keep the current mark; every other known type takes the
    // filter's setting for its index.
    if (index == NoLogType || index == int(LogType::DidntFindIt))
        return;
    m_marked = filter.isOn(index);
}
