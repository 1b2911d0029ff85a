#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <vector>

// A yearly transition rule in the form Windows gives it: year 0, month, day of week
// (0 = Sunday), the week of the month as day (5 = the last), and the local clock time
// before the change. All members zero: the zone has no daylight saving time.
struct TransitionDate
{
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// A zone's offsets, names and rules; UTC = local time + Bias, in minutes.
struct ZoneDescription
{
    int Bias = 0;
    QString StandardName;
    TransitionDate StandardDate;
    int StandardBias = 0;
    QString DaylightName;
    TransitionDate DaylightDate;
    int DaylightBias = 0;
};

// The description of zone as its rules stand at the moment now: the standard offset in
// force, and the next change into and out of daylight saving time within a year.
ZoneDescription DescribeZone(const QTimeZone &zone, const QDateTime &now);

// -1, 0 or 1 by the first member that differs, year first, each read without sign.
int CompareTransitionDates(const TransitionDate &a, const TransitionDate &b);
bool SameTimeZone(const ZoneDescription &a, const ZoneDescription &b);

// "(UTC+01:00) Europe/Berlin" by the standard offset; "(UTC) Europe/London" for none.
QString ZoneDisplayName(const QByteArray &id, int standardOffsetSeconds);

// The smaller and the greater offset from UTC (seconds) that the zone's clocks show in the
// year from now: its standard and its summer time, however the database names them.
struct YearOffsets
{
    int standard = 0;
    int daylight = 0;
};
YearOffsets OffsetsOfTheYear(const QTimeZone &zone, const QDateTime &now);

class ZoneTable;

class ZoneRow final
{
public:
    ZoneRow(const QString &englishName, const QString &displayName, const ZoneDescription &zone);

    QString DisplayName() const { return rtzDisplayName; }
    QString EnglishName() const { return rtzEnglishName; }
    ZoneDescription TimeZone() const { return rtzTimeZone; }
    bool Modified() const { return rtzModified; }
    bool WriteAccess() const;

    // Each marks the zone modified; a new value is kept and, for a zone of a table,
    // written to the system's table, which clears the mark again when that fails.
    void SetDisplayName(const QString &name);
    void SetEnglishName(const QString &name);
    void SetTimeZone(const ZoneDescription &zone);

    // The zone of the system's database this one stands for.
    QTimeZone Zone() const { return QTimeZone(rtzEnglishName.toUtf8()); }

private:
    friend class ZoneTable;
    void WriteBack();

    QString rtzDisplayName;
    QString rtzEnglishName;
    bool rtzModified = false;
    ZoneTable *rtzOwner = nullptr;
    QString rtzRegistryKey;
    ZoneDescription rtzTimeZone;
};

// Every zone of the system's time zone database, one per identifier, in the order the
// system lists them. The database is the system's: nothing here ever changes it.
class ZoneTable final
{
public:
    // Loaded at once with the rules in force at the moment now.
    explicit ZoneTable(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Only the zones of ids, for tests.
    ZoneTable(const QList<QByteArray> &ids, const QDateTime &now);
    ZoneTable(const ZoneTable &) = delete;
    ZoneTable &operator=(const ZoneTable &) = delete;

    void Reload(const QDateTime &now = QDateTime::currentDateTimeUtc());
    int Count() const { return static_cast<int>(rtzList.size()); }
    ZoneRow &operator[](int i) { return *rtzList[static_cast<size_t>(i)]; }
    const ZoneRow &operator[](int i) const { return *rtzList[static_cast<size_t>(i)]; }

    // A zone that is not read from the system, for tests of the display order.
    void Append(std::unique_ptr<ZoneRow> zone);

    bool WriteAccess() const { return rtzFullAccess; }
    void SetWriteAccess(bool access) { rtzFullAccess = access; }

    // The writes of the table: without write access each refuses with
    // WriteAccessNotSetMessage; with it, the system's database is still read-only.
    bool Add(ZoneRow &zone, QString *error = nullptr);
    bool Delete(ZoneRow &zone, QString *error = nullptr);
    bool Update(ZoneRow &zone, QString *error = nullptr);

private:
    void Load(const QList<QByteArray> &ids, const QDateTime &now);
    bool RefuseWrite(QString *error) const;

    std::vector<std::unique_ptr<ZoneRow>> rtzList;
    QList<QByteArray> m_ids; // empty: all of the system's
    bool rtzFullAccess = false;
};

inline const QString WriteAccessNotSetMessage = QStringLiteral("TVxRegistryTimeZones: WriteAccess not set.");
inline const QString ReadOnlyDatabaseMessage =
    QStringLiteral("TVxRegistryTimeZones: the system's time zone database is read-only.");

// The display names that begin with "(", furthest west first: the west group in reverse
// case-insensitive order, then the names without offset, then the east group.
QStringList ZoneNamesForDisplay(const QStringList &displayNames);
QStringList ZoneNamesForDisplay(const ZoneTable &table);

// Whether the zone's clocks show summer time at the moment now: an offset greater than the
// smaller one of the year, whatever the database calls it.
bool DaylightTimeNow(const QTimeZone &zone, const QDateTime &now = QDateTime::currentDateTimeUtc());

struct SiteOffsetResult
{
    int zoneIndex = -1;    // the table's zone that is the home zone; -1 when none is
    int offsetMinutes = 0; // local time minus UTC now; 0 when no zone matched
};

// The zone of table that is the same time zone as home; of several, the one whose
// identifier is home's, else the last. Its offset now: its standard offset plus the
// daylight bias while daylightNow.
SiteOffsetResult WorkOutSiteOffset(const ZoneTable &table, const ZoneDescription &home,
                                   const QByteArray &homeId, bool daylightNow);
