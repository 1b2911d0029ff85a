#pragma once

#include "records/logtypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// One field note: a visit as the device recorded it, turning into a finished log.
//
// The device stamps visits in UTC. The record keeps the device's date and time as they
// are (utcDate, utcTime) beside the local date and time derived from them (localDate,
// localTime), so the correction can run again after every load without moving a date twice.
class FieldNote final
{
public:
    static constexpr int CodeWidth = 10;
    static constexpr int DateWidth = 10;
    static constexpr int TimeWidth = 10;
    static constexpr int TypeWidth = 30;

    FieldNote() = default;

    // Every text empty, not marked.
    void clear();

    // From the new field note dialog: date and time are local. False, with the record
    // changed only in code and date, when time is no time of day.
    bool fillByHand(const QString &code, const QString &date, const QString &time, const QString &type,
                    const TypeFilter &filter);

    // From one line of the device visits file, already cleaned by the reader.
    void fillFromDeviceLine(QStringView s, const TypeFilter &filter);

    // From the working file: s is line ix of strL and must begin a record; a text that
    // spans lines moves ix on to the record's last line. False when s begins no record
    // or a text is not closed before the end of the file.
    bool readWorkingFileRecord(const QString &s, const QStringList &strL, int &ix);

    void setCacheCode(const QString &text);
    QString cacheCode() const { return m_cacheCode; }

    // The local date. With a local time known, the device date and time follow it.
    void setLocalDate(const QString &text);
    QString localDate() const { return m_localDate; }

    // The device's own (UTC) date; the local date follows at the next correction.
    void setUtcDate(const QString &text);
    QString utcDate() const { return m_utcDate; }

    // The device time (UTC).
    void setUtcTime(const QString &text);
    QString utcTime() const { return m_utcTime; }

    void setLogType(const QString &text);
    QString logType() const { return m_logType; }

    // The three texts are kept as they are, line breaks included, but for the working
    // file's two marker characters U+0002 and U+0003, which are dropped.
    void setNotes(const QString &text);
    QString notes() const { return m_notes; }
    void setHeader(const QString &text);
    QString header() const { return m_header; }
    void setFooter(const QString &text);
    QString footer() const { return m_footer; }

    // Sets the local time and derives the device date and time from it. False, with
    // nothing changed, when the text is no time of day.
    bool setLocalTime(const QString &localTime);
    QString localTime() const { return m_localTime; }

    void setMarked(bool marked) { m_marked = marked; }
    bool isMarked() const { return m_marked; }
    // When the user ticked the entry by hand in this run; invalid when the mark came from an
    // import, a file or the type filter. Not stored.
    void setTickedByHandAt(const QDateTime &when) { m_tickedByHandAt = when; }
    QDateTime tickedByHandAt() const { return m_tickedByHandAt; }

    // Sets the local date to the day after s and returns it; s unchanged when it is no date.
    QString nextLocalDay(const QString &s);

    // Derives the local date and time from the device's date and time: by the device's own
    // offset where its log file gave one, else in the user's zone. Repeatable: running it
    // twice gives the same result. Does nothing when the device time is no time of day.
    void deriveLocalTime();

    // The device's clock minus UTC at the visit, in seconds, from its log file; none when the
    // visit has no log there (the user's zone then decides).
    void setDeviceOffset(std::optional<int> offsetSeconds) { m_deviceOffset = offsetSeconds; }
    std::optional<int> deviceOffset() const { return m_deviceOffset; }
    // The working file's date field: the device's date, followed by the device's offset where
    // it is known ("2016-09-25+02:00"). A reader that knows no offset cuts the field to its
    // width, the date.
    QString workingFileDate() const;

    // The marking rule for a new entry: its type's switch decides; "Didn't find it" and
    // unknown types leave the mark.
    void applyTypeFilter(const QString &s, const TypeFilter &filter);

private:
    void setLocalMoment(QDate date, QTime time);

    QString m_cacheCode;
    QString m_localDate;
    QString m_utcDate;
    QString m_utcTime;
    QString m_logType;
    QString m_notes;
    QString m_header;
    QString m_footer;
    QString m_localTime;
    bool m_marked = false;
    std::optional<int> m_deviceOffset;
    QDateTime m_tickedByHandAt;
};

// A UTC offset as the working file writes it: "+02:00", "-05:30".
QString OffsetSuffix(int offsetSeconds);

// The 8-bit short fields: converted to Windows-1252, without commas and the working file's
// marker characters (no code, date, time or type holds one), cut to width characters.
QString ShortField(QStringView text, int width);
