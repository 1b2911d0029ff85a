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
// are (DatumUTC, Zeit) beside the local date and time derived from them (Datum, Zeit_korr),
// so the correction can run again after every load without moving a date twice.
class TCache final
{
public:
    static constexpr int CodeWidth = 10;
    static constexpr int DateWidth = 10;
    static constexpr int TimeWidth = 10;
    static constexpr int TypeWidth = 30;

    TCache() = default;

    // Every text empty, not marked.
    void Init();

    // From the new field note dialog: GCDatum and GCZeit are local. False, with the record
    // changed only in code and date, when GCZeit is no time of day.
    bool AddCache(const QString &GC, const QString &GCDatum, const QString &GCZeit, const QString &GCTyp,
                  const TypeFilter &filter);

    // From one line of the device visits file, already cleaned by the reader.
    void SetCache(QStringView s, const TypeFilter &filter);

    // From the working file: s is line ix of strL and must begin a record; a text that
    // spans lines moves ix on to the record's last line. False when s begins no record
    // or a text is not closed before the end of the file.
    bool ImportCache(const QString &s, const QStringList &strL, int &ix);

    void SetGCNummer(const QString &text);
    QString GetGCNummer() const { return m_GCNummer; }

    // The local date. With a local time known, the device date and time follow it.
    void SetDatum(const QString &text);
    QString GetDatum() const { return m_Datum; }

    // The device's own (UTC) date; the local date follows at the next correction.
    void SetDatumUTC(const QString &text);
    QString GetDatumUTC() const { return m_DatumUTC; }

    // The device time (UTC).
    void SetTime(const QString &text);
    QString GetTime() const { return m_Zeit; }

    void SetTyp(const QString &text);
    QString GetTyp() const { return m_Typ; }

    // The three texts are kept as they are, line breaks included, but for the working
    // file's two marker characters U+0002 and U+0003, which are dropped.
    void SetNotes(const QString &text);
    QString GetNotes() const { return m_Notes; }
    void SetKopf(const QString &text);
    QString GetKopf() const { return m_Kopf; }
    void SetFuss(const QString &text);
    QString GetFuss() const { return m_Fuss; }

    // Sets the local time and derives the device date and time from it. False, with
    // nothing changed, when the text is no time of day.
    bool SetKorrTime(const QString &localTime);
    QString GetKorrTime() const { return m_Zeit_korr; }

    void SetAngewaehlt(bool marked) { m_Angewaehlt = marked; }
    bool GetAngewaehlt() const { return m_Angewaehlt; }
    // When the user ticked the entry by hand in this run; invalid when the mark came from an
    // import, a file or the type filter. Not stored.
    void SetTickedByHandAt(const QDateTime &when) { m_tickedByHandAt = when; }
    QDateTime TickedByHandAt() const { return m_tickedByHandAt; }

    // Sets the local date to the day after s and returns it; s unchanged when it is no date.
    QString GetKorrDate(const QString &s);

    // Derives the local date and time from the device's date and time: by the device's own
    // offset where its log file gave one, else in the user's zone. Repeatable: running it
    // twice gives the same result. Does nothing when the device time is no time of day.
    void CorrectTime();

    // The device's clock minus UTC at the visit, in seconds, from its log file; none when the
    // visit has no log there (the user's zone then decides).
    void SetDeviceOffset(std::optional<int> offsetSeconds) { m_deviceOffset = offsetSeconds; }
    std::optional<int> GetDeviceOffset() const { return m_deviceOffset; }
    // The working file's date field: the device's date, followed by the device's offset where
    // it is known ("2016-09-25+02:00"). A reader that knows no offset cuts the field to its
    // width, the date.
    QString WorkingFileDate() const;

    // The marking rule for a new entry: its type's switch decides; "Didn't find it" and
    // unknown types leave the mark.
    void ApplyTypeFilter(const QString &s, const TypeFilter &filter);

private:
    void setLocalMoment(QDate date, QTime time);

    QString m_GCNummer;
    QString m_Datum;
    QString m_DatumUTC;
    QString m_Zeit;
    QString m_Typ;
    QString m_Notes;
    QString m_Kopf;
    QString m_Fuss;
    QString m_Zeit_korr;
    bool m_Angewaehlt = false;
    std::optional<int> m_deviceOffset;
    QDateTime m_tickedByHandAt;
};

// A UTC offset as the working file writes it: "+02:00", "-05:30".
QString OffsetSuffix(int offsetSeconds);

// The 8-bit short fields: converted to Windows-1252, without commas and the working file's
// marker characters (no code, date, time or type holds one), cut to width characters.
QString ShortField(QStringView text, int width);
