/*
 * Implements the field-note record. Short fields go through ShortField, the three texts lose the
 * working file's markers, and date and time are kept twice, as device UTC values and as local
 * values. Records come from the new-entry dialog, from a device line or from the working file.
 * CorrectTime derives the local values from the device ones, while SetKorrTime and SetDatum work
 * the other way through setLocalMoment. Each conversion uses the device offset when it is known,
 * and the user's zone otherwise.
 */
#include "records/cache.h"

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

QString withoutMarkers(const QString &text)
{
    // When no marker occurs, the text is returned untouched.
    if (std::none_of(text.begin(), text.end(), isMarker))
        return text;
    QString cleaned = text;
    cleaned.removeIf(isMarker);
    return cleaned;
}

// "+02:00" or "-05:30" after the working file's date; anything else is no offset.
std::optional<int> readOffset(QStringView text)
{
    // Trace for "-05:30": the size is 6, the sign is at 0 and the colon at 3; hours 5 and minutes
    // 30 give -(5*60+30)*60 = -19800 seconds.
    if (text.size() != 6 || (text[0] != u'+' && text[0] != u'-') || text[3] != u':')
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = text.mid(1, 2).toInt(&hoursOk);
    const int minutes = text.mid(4, 2).toInt(&minutesOk);
    // The digit checks on the first character of each pair reject a pair that starts with a sign,
    // such as "+-1:00", which toInt alone would read as -1.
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
        // Windows1252::roundTrip runs only when some character is at or above 0x80; pure ASCII
        // text is copied as it is.
        if (c.unicode() >= 0x80) {
            field = Windows1252::roundTrip(text);
            break;
        }
    }
    if (field.isNull())
        field = text.toString();
    // Commas and markers are removed before the cut, so the width counts the characters that
    // remain.
    field.removeIf([](QChar c) { return c == u',' || isMarker(c); });
    field.truncate(width);
    return field;
}

QString TCache::WorkingFileDate() const
{
    // Only after a whole date: the offset must begin where an older reader cuts.
    if (!m_deviceOffset || m_DatumUTC.size() != DateWidth)
        return m_DatumUTC;
    return m_DatumUTC + OffsetSuffix(*m_deviceOffset);
}

QString OffsetSuffix(int offsetSeconds)
{
    // Trace: -19800 seconds gives 330 minutes, the sign '-', 5 hours and 30 minutes, so "-05:30".
    // Leftover seconds below a whole minute are dropped.
    const int minutes = qAbs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Assigning a fresh default object resets every member, the offset and the hand-tick time
// included.
void TCache::Init()
{
    *this = TCache();
}

bool TCache::AddCache(const QString &GC, const QString &GCDatum, const QString &GCZeit, const QString &GCTyp,
                      const TypeFilter &filter)
{
    SetGCNummer(GC);
    // The date is set before SetKorrTime, which reads m_Datum to find the calendar day.
    m_Datum = ShortField(GCDatum, DateWidth);
    m_DatumUTC = m_Datum;
    if (!SetKorrTime(GCZeit))
        return false;
    SetTyp(GCTyp);
    ApplyTypeFilter(m_Typ, filter);
    m_Notes.clear();
    m_Kopf.clear();
    m_Fuss.clear();
    m_Zeit_korr.clear();
    return true;
}

void TCache::SetCache(QStringView s, const TypeFilter &filter)
{
    const DeviceLine fields = SplitDeviceLine(s);
    SetGCNummer(fields.code.toString());
    SetDatumUTC(fields.date.toString());
    SetTime(fields.time.toString());
    SetTyp(fields.type.toString());
    ApplyTypeFilter(m_Typ, filter);
    // Without the enclosing quotes.
    SetNotes(fields.notes.size() > 2 ? fields.notes.mid(1, fields.notes.size() - 2).toString() : QString());
    m_Kopf.clear();
    m_Fuss.clear();
    m_Zeit_korr.clear();
}

bool TCache::ImportCache(const QString &s, const QStringList &strL, int &ix)
{
    if (!s.startsWith(RecordStart))
        return false;
    // The head is the marker followed by code, date, time and type, each ended by a comma; the
    // marked texts come after it.
    QString rest = s.mid(1);
    // A missing comma leaves the field empty and cuts nothing.
    auto takeField = [&rest]() {
        const qsizetype comma = rest.indexOf(u',');
        const QString field = comma < 0 ? QString() : rest.left(comma);
        rest.remove(0, comma + 1);
        return field;
    };
    SetGCNummer(takeField());
    const QString date = takeField();
    SetDatumUTC(date);
    // The offset, if any, follows the first DateWidth characters of the raw field, so
    // "2016-09-25+02:00" gives 7200 while the stored date is cut to its width.
    m_deviceOffset = readOffset(QStringView(date).mid(DateWidth));
    SetTime(takeField());
    SetTyp(takeField());

    // Header, notes, footer: each between its own markers, possibly over several lines.
    QString texts[3];
    for (QString &text : texts) {
        // A text without its start marker stays empty, and the loop goes on to the next text.
        if (!rest.contains(RecordStart))
            continue;
        rest.remove(0, 1);
        while (!rest.contains(TextEnd)) {
            if (ix + 1 >= strL.size())
                return false;
            ++ix;
            // Each further line is joined with CR LF and ix advances, so the caller carries on
            // after the record's last line.
            rest += QLatin1String("\r\n") + strL[ix];
        }
        const qsizetype end = rest.indexOf(TextEnd);
        text = rest.left(end);
        rest.remove(0, end + 1);
    }
    SetKopf(texts[0]);
    SetNotes(texts[1]);
    SetFuss(texts[2]);
    // Exactly "1" after the footer's end marker marks the entry; anything else clears the mark.
    m_Angewaehlt = rest == QLatin1String("1");
    m_Zeit_korr.clear();
    return true;
}

void TCache::SetNotes(const QString &text)
{
    m_Notes = withoutMarkers(text);
}

void TCache::SetKopf(const QString &text)
{
    m_Kopf = withoutMarkers(text);
}

void TCache::SetFuss(const QString &text)
{
    m_Fuss = withoutMarkers(text);
}

void TCache::SetGCNummer(const QString &text)
{
    m_GCNummer = ShortField(text, CodeWidth);
}

void TCache::SetDatum(const QString &text)
{
    m_Datum = ShortField(text, DateWidth);
    // The local time already stored decides the result: when date and time are both readable, the
    // UTC date and time are computed anew; otherwise the device date copies the local date.
    const auto date = LocalTime::readDate(m_Datum);
    const auto localTime = LocalTime::readTimeOfDay(m_Zeit_korr);
    if (date && localTime)
        setLocalMoment(*date, *localTime);
    else
        m_DatumUTC = m_Datum;
}

void TCache::SetDatumUTC(const QString &text)
{
    m_DatumUTC = ShortField(text, DateWidth);
    m_Datum = m_DatumUTC;
}

void TCache::SetTime(const QString &text)
{
    m_Zeit = ShortField(text, TimeWidth);
}

void TCache::SetTyp(const QString &text)
{
    m_Typ = ShortField(text, TypeWidth);
}

bool TCache::SetKorrTime(const QString &localTime)
{
    const auto time = LocalTime::readTimeOfDay(localTime);
    if (!time)
        return false;
    // Seconds are dropped, so both times stay at whole minutes.
    const QTime minutes(time->hour(), time->minute());
    const auto date = LocalTime::readDate(m_Datum);
    if (!date) {
        // Without a calendar day there is no moment: only the clock times move.
        const int offset =
            m_deviceOffset ? *m_deviceOffset : LocalTime::currentOffsetSeconds(LocalTime::userZone());
        m_Zeit_korr = LocalTime::timeText(minutes);
        m_Zeit = LocalTime::timeText(minutes.addSecs(-offset));
        return true;
    }
    setLocalMoment(*date, minutes);
    return true;
}

void TCache::setLocalMoment(QDate date, QTime time)
{
    // Where the device told its offset, that is the zone of the visit.
    const QTimeZone zone = m_deviceOffset ? QTimeZone(*m_deviceOffset) : LocalTime::userZone();
    const LocalTime::Moment utc = LocalTime::localToUtc({date, time}, zone);
    // Read back, so that a time the clock skipped shows as the time it really was.
    const LocalTime::Moment local = LocalTime::utcToLocal(utc, zone);
    m_DatumUTC = LocalTime::dateText(utc.date);
    m_Zeit = LocalTime::timeText(utc.time);
    m_Datum = LocalTime::dateText(local.date);
    m_Zeit_korr = LocalTime::timeText(local.time);
}

QString TCache::GetKorrDate(const QString &s)
{
    const auto date = LocalTime::readDate(s);
    if (!date)
        return s;
    // Only the local date moves, by one calendar day as QDate counts it; the UTC fields are left
    // as they are.
    m_Datum = LocalTime::dateText(date->addDays(1));
    return m_Datum;
}

void TCache::CorrectTime()
{
    const auto time = LocalTime::readTimeOfDay(m_Zeit);
    if (!time)
        return;
    const QTime minutes(time->hour(), time->minute());
    const QTimeZone zone = m_deviceOffset ? QTimeZone(*m_deviceOffset) : LocalTime::userZone();
    m_Zeit = LocalTime::timeText(minutes);
    const auto date = LocalTime::readDate(m_DatumUTC);
    // Without a UTC date, the local time uses the zone's current offset and may wrap past midnight
    // while the date stays the same.
    if (!date) {
        m_Datum = m_DatumUTC;
        m_Zeit_korr = LocalTime::timeText(minutes.addSecs(LocalTime::currentOffsetSeconds(zone)));
        return;
    }
    // With a date, the conversion can move the local date across midnight: 23:30 UTC at +02:00
    // gives 01:30 on the next day.
    const LocalTime::Moment local = LocalTime::utcToLocal({*date, minutes}, zone);
    m_Datum = LocalTime::dateText(local.date);
    m_Zeit_korr = LocalTime::timeText(local.time);
}

void TCache::ApplyTypeFilter(const QString &s, const TypeFilter &filter)
{
    const int index = LogTypeIndex(s);
    if (index == NoLogType || index == int(LogType::DidntFindIt))
        return;
    m_Angewaehlt = filter.isOn(index);
}
