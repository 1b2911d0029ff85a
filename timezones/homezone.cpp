#include "timezones/homezone.h"

#include "timezones/localtime.h"
#include "timezones/zonelinks.h"

#include <future>
#include <mutex>

std::shared_ptr<const TVxRegistryTimeZones> SystemZoneTable(const QDateTime &now)
{
    static std::mutex reading;
    static QDate readOn;
    static std::shared_ptr<const TVxRegistryTimeZones> table;
    const std::lock_guard<std::mutex> lock(reading);
    if (!table || readOn != now.date()) {
        table = std::make_shared<const TVxRegistryTimeZones>(now);
        readOn = now.date();
    }
    return table;
}

HomeZone WorkOutHomeZone(const TVxRegistryTimeZones &table, const QTimeZone &system, const QDateTime &now)
{
    int byName = -1;
    int rank = 0; // 3: the same name, 2: today's name of it, 1: another name of the same zone
    const QByteArray canonical = CanonicalZoneId(system.id());
    for (int i = 0; i < table.Count() && rank < 3; ++i) {
        const QByteArray id = table[i].EnglishName().toUtf8();
        const int fit = id == system.id()                  ? 3
                        : id == canonical                  ? 2
                        : CanonicalZoneId(id) == canonical ? 1
                                                           : 0;
        if (fit > rank) {
            rank = fit;
            byName = i;
        }
    }
    const SiteOffsetResult found = byName >= 0 ? SiteOffsetResult{}
                                               : WorkOutSiteOffset(table, DescribeZone(system, now),
                                                                   system.id(), DaylightTimeNow(system, now));
    HomeZone home;
    home.shownIndex = byName >= 0 ? byName : found.zoneIndex;
    if (found.zoneIndex >= 0) {
        home.zone = table[found.zoneIndex].Zone();
        home.siteOffset = found.offsetMinutes;
    } else if (system.isValid()) {
        // The system's own zone converts every year of its history rightly.
        home.zone = system;
        home.siteOffset = system.offsetFromUtc(now) / 60;
    } else {
        home.zone = QTimeZone::utc();
    }
    return home;
}

void WorkOutUserZoneAside(const QDateTime &now)
{
    const QTimeZone system = LocalTime::userZone();
    // Nearly always the table holds the system's zone under its own name, and then that zone
    // is the one: the table is not needed for it.
    if (system.isValid() && QTimeZone::isTimeZoneIdAvailable(system.id())) {
        LocalTime::setUserZone(system);
        return;
    }
    std::shared_future<QTimeZone> home = std::async(std::launch::async, [now, system] {
                                             return WorkOutHomeZone(*SystemZoneTable(now), system, now).zone;
                                         }).share();
    LocalTime::setUserZonePending([home] { return home.get(); });
}
