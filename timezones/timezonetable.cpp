/*
 * Describes each time zone of Qt's database by its coming year: the standard offset as a bias in
 * minutes west of UTC, the standard and daylight names, and the month/weekday rules of its two
 * yearly changes. ZoneTable builds one ZoneRow per valid zone id from these descriptions and owns
 * the rows; a row's setters report changes to the table, which refuses every write.
 * WorkOutSiteOffset searches the rows for the description equal to the home zone's, and
 * ZoneNamesForDisplay orders display names from west to east.
 */
#include "timezones/timezonetable.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

constexpr qsizetype MaxNameLength = 31;

// The rule a transition follows, read from one occurrence of it: the n-th (or last)
// weekday of its month at the local clock time just before the change.
TransitionDate ruleOf(const QTimeZone::OffsetData &transition, int offsetBeforeSeconds)
{
    // Adding the old offset turns the UTC instant into the wall clock time just before the change,
    // which is what the rule records.
    const QDateTime before = transition.atUtc.addSecs(offsetBeforeSeconds).toUTC();
    const QDate date = before.date();
    const QTime time = before.time();
    TransitionDate rule;
    rule.wMonth = static_cast<quint16>(date.month());
    // Qt numbers Sunday 7; the modulo makes it 0.
    rule.wDayOfWeek = static_cast<quint16>(date.dayOfWeek() % 7);
    // A day within the month's last seven days becomes 5 ("last"), else its week: the last Sunday
    // of March 2024, the 31st, gives 31 + 7 > 31, so 5; a 10th gives (10 - 1) / 7 + 1 = 2. A 25th
    // of a 31-day month is thus "last", not the fourth.
    rule.wDay = static_cast<quint16>(date.day() + 7 > date.daysInMonth() ? 5 : (date.day() - 1) / 7 + 1);
    rule.wHour = static_cast<quint16>(time.hour());
    rule.wMinute = static_cast<quint16>(time.minute());
    rule.wSecond = static_cast<quint16>(time.second());
    return rule;
}

QString zoneName(const QTimeZone &zone, QTimeZone::TimeType type)
{
    // The C locale keeps names independent of the user's language, and the names are cut to 31
    // characters.
    return zone.displayName(type, QTimeZone::LongName, QLocale::c()).left(MaxNameLength);
}

} // namespace

YearOffsets OffsetsOfTheYear(const QTimeZone &zone, const QDateTime &now)
{
    // Starting from the current offset means a zone without changes in the year gets the same
    // value for both.
    const int offset = zone.offsetFromUtc(now);
    YearOffsets year{offset, offset};
    const QDateTime end = now.addDays(366);
    QDateTime after = now;
    // At most eight changes within 366 days are looked at.
    for (int i = 0; i < 8; ++i) {
        const QTimeZone::OffsetData next = zone.nextTransition(after);
        if (!next.atUtc.isValid() || next.atUtc > end)
            break;
        year.standard = std::min(year.standard, next.offsetFromUtc);
        year.daylight = std::max(year.daylight, next.offsetFromUtc);
        after = next.atUtc;
    }
    return year;
}

ZoneDescription DescribeZone(const QTimeZone &zone, const QDateTime &now)
{
    ZoneDescription description;
    if (!zone.isValid())
        return description;
    // By the clocks: the smaller offset of the year is standard time, also where the
    // database calls the winter "daylight saving" (Europe/Dublin, Africa/Casablanca).
    const YearOffsets year = OffsetsOfTheYear(zone, now);
    // Berlin's standard offset of 3600 seconds gives a bias of -60.
    description.Bias = -year.standard / 60;
    // When Qt's standard offset is not the year's smallest, the zone's "daylight" time is the
    // winter one, so the two names are swapped.
    const bool negativeDaylight = zone.standardTimeOffset(now) != year.standard;
    description.StandardName =
        zoneName(zone, negativeDaylight ? QTimeZone::DaylightTime : QTimeZone::StandardTime);
    description.DaylightName =
        zoneName(zone, negativeDaylight ? QTimeZone::StandardTime : QTimeZone::DaylightTime);

    // The changes of the coming year; a zone that has given up daylight saving has none.
    const QDateTime end = now.addDays(366);
    int offsetBefore = zone.offsetFromUtc(now);
    bool daylightSeen = false;
    bool standardSeen = false;
    QDateTime after = now;
    // Stops as soon as one change to daylight and one back to standard time have been seen, or
    // after four changes.
    for (int i = 0; i < 4 && !(daylightSeen && standardSeen); ++i) {
        const QTimeZone::OffsetData next = zone.nextTransition(after);
        if (!next.atUtc.isValid() || next.atUtc > end)
            break;
        if (next.offsetFromUtc > year.standard && !daylightSeen) {
            daylightSeen = true;
            description.DaylightDate = ruleOf(next, offsetBefore);
            description.DaylightBias = -(next.offsetFromUtc - year.standard) / 60;
        } else if (next.offsetFromUtc == year.standard && !standardSeen) {
            standardSeen = true;
            description.StandardDate = ruleOf(next, offsetBefore);
        }
        // The offset after this change is the one before the next, which ruleOf needs for local
        // wall time.
        offsetBefore = next.offsetFromUtc;
        after = next.atUtc;
    }
    // A zone with only one change or none in the coming year keeps no rules, so it compares equal
    // to zones with a fixed offset of the same bias.
    if (!(daylightSeen && standardSeen)) {
        description.StandardDate = {};
        description.DaylightDate = {};
        description.DaylightBias = 0;
    }
    return description;
}

int CompareTransitionDates(const TransitionDate &a, const TransitionDate &b)
{
    // Fields are compared in this order, weekday before week, so the order is not calendar order;
    // only equality is used here.
    const quint16 left[] = {a.wYear, a.wMonth,  a.wDayOfWeek, a.wDay,
                            a.wHour, a.wMinute, a.wSecond,    a.wMilliseconds};
    const quint16 right[] = {b.wYear, b.wMonth,  b.wDayOfWeek, b.wDay,
                             b.wHour, b.wMinute, b.wSecond,    b.wMilliseconds};
    for (size_t i = 0; i < std::size(left); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool SameTimeZone(const ZoneDescription &a, const ZoneDescription &b)
{
    // Names take part, so two zones with the same clocks but different names are not the same.
    return a.Bias == b.Bias && a.StandardBias == b.StandardBias && a.DaylightBias == b.DaylightBias &&
           CompareTransitionDates(a.StandardDate, b.StandardDate) == 0 &&
           CompareTransitionDates(a.DaylightDate, b.DaylightDate) == 0 && a.StandardName == b.StandardName &&
           a.DaylightName == b.DaylightName;
}

QString ZoneDisplayName(const QByteArray &id, int standardOffsetSeconds)
{
    const QString name = QString::fromUtf8(id);
    if (standardOffsetSeconds == 0)
        return QStringLiteral("(UTC) ") + name;
    // 19800 seconds gives 330 minutes and "(UTC+05:30) " before the id; an offset of zero is
    // written "(UTC) " without digits.
    const int minutes = std::abs(standardOffsetSeconds) / 60;
    return QStringLiteral("(UTC%1%2:%3) %4")
        .arg(standardOffsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(name);
}

ZoneRow::ZoneRow(const QString &englishName, const QString &displayName,
                                         const ZoneDescription &zone)
    : rtzDisplayName(displayName), rtzEnglishName(englishName), rtzRegistryKey(englishName), rtzTimeZone(zone)
{}

bool ZoneRow::WriteAccess() const
{
    // A row not in a table may always be written.
    return rtzOwner ? rtzOwner->WriteAccess() : true;
}

void ZoneRow::WriteBack()
{
    // The owner's refusal clears the modified flag; a row without owner keeps it set.
    if (rtzOwner && !rtzOwner->Update(*this))
        rtzModified = false;
}

void ZoneRow::SetDisplayName(const QString &name)
{
    // Set before the comparison, so setting an unchanged value still marks the row modified
    // without writing back.
    rtzModified = true;
    if (name == rtzDisplayName)
        return;
    rtzDisplayName = name;
    WriteBack();
}

void ZoneRow::SetEnglishName(const QString &name)
{
    rtzModified = true;
    if (name == rtzEnglishName)
        return;
    rtzEnglishName = name;
    WriteBack();
}

void ZoneRow::SetTimeZone(const ZoneDescription &zone)
{
    rtzModified = true;
    if (SameTimeZone(zone, rtzTimeZone))
        return;
    rtzTimeZone = zone;
    WriteBack();
}

ZoneTable::ZoneTable(const QDateTime &now)
{
    Reload(now);
}

ZoneTable::ZoneTable(const QList<QByteArray> &ids, const QDateTime &now) : m_ids(ids)
{
    Reload(now);
}

void ZoneTable::Reload(const QDateTime &now)
{
    rtzList.clear();
    // An empty id list stands for all ids Qt knows.
    Load(m_ids.isEmpty() ? QTimeZone::availableTimeZoneIds() : m_ids, now);
}

void ZoneTable::Load(const QList<QByteArray> &ids, const QDateTime &now)
{
    for (const QByteArray &id : ids) {
        const QTimeZone zone(id);
        // Ids Qt lists but cannot load are skipped, so the table may have fewer rows than ids.
        if (!zone.isValid())
            continue;
        // The description has walked the year's changes already: its bias is the standard offset.
        const ZoneDescription description = DescribeZone(zone, now);
        auto entry = std::make_unique<ZoneRow>(
            QString::fromUtf8(id), ZoneDisplayName(id, -description.Bias * 60), description);
        Append(std::move(entry));
    }
}

void ZoneTable::Append(std::unique_ptr<ZoneRow> zone)
{
    // The owner only after filling, so that filling writes nothing back.
    zone->rtzOwner = this;
    rtzList.push_back(std::move(zone));
}

bool ZoneTable::RefuseWrite(QString *error) const
{
    // Only the message depends on the access flag; the result is false in every case.
    if (error)
        *error = rtzFullAccess ? ReadOnlyDatabaseMessage : WriteAccessNotSetMessage;
    return false;
}

bool ZoneTable::Add(ZoneRow &, QString *error)
{
    return RefuseWrite(error);
}

bool ZoneTable::Delete(ZoneRow &, QString *error)
{
    return RefuseWrite(error);
}

bool ZoneTable::Update(ZoneRow &, QString *error)
{
    return RefuseWrite(error);
}

QStringList ZoneNamesForDisplay(const QStringList &displayNames)
{
    QStringList west;
    QStringList middle;
    QStringList east;
    for (const QString &name : displayNames) {
        // Names without a leading "(" are dropped from the list.
        if (!name.startsWith(u'('))
            continue;
        // Index 4 is the sign after "(UTC"; "(UTC) " has ")" there and goes to the middle group.
        const QChar sign = name.size() > 4 ? name[4] : QChar();
        (sign == u'+' ? east : sign == u'-' ? west : middle) << name;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (QStringList *group : {&west, &middle, &east})
        std::stable_sort(group->begin(), group->end(), collator);
    // Reversing the ascending west group puts -12:00 first and -01:00 last, just before UTC; names
    // of the same offset are reversed with it.
    std::reverse(west.begin(), west.end());
    return west + middle + east;
}

QStringList ZoneNamesForDisplay(const ZoneTable &table)
{
    QStringList names;
    for (int i = 0; i < table.Count(); ++i)
        names << table[i].DisplayName();
    return ZoneNamesForDisplay(names);
}

bool DaylightTimeNow(const QTimeZone &zone, const QDateTime &now)
{
    // Daylight time is any offset above the year's smallest one.
    return zone.isValid() && zone.offsetFromUtc(now) > OffsetsOfTheYear(zone, now).standard;
}

SiteOffsetResult WorkOutSiteOffset(const ZoneTable &table, const ZoneDescription &home,
                                   const QByteArray &homeId, bool daylightNow)
{
    SiteOffsetResult result;
    bool ownIdFound = false;
    for (int i = 0; i < table.Count(); ++i) {
        const ZoneRow &zone = table[i];
        if (!SameTimeZone(zone.TimeZone(), home))
            continue;
        // Zones that agree today may have differed in the past; the home zone itself
        // converts old visits rightly.
        const bool ownId = zone.EnglishName().toUtf8() == homeId;
        // Once the home id itself has matched, later rows with only the same description are
        // skipped; without it the last matching row wins.
        if (ownIdFound && !ownId)
            continue;
        ownIdFound = ownIdFound || ownId;
        const ZoneDescription z = zone.TimeZone();
        result.zoneIndex = i;
        // Berlin in summer: bias -60 and daylight bias -60 give 120 minutes east.
        result.offsetMinutes = -(z.Bias + (daylightNow ? z.DaylightBias : 0));
    }
    return result;
}
