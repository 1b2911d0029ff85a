#include "timezones/homezone.h"

#include "timezones/localtime.h"
#include "timezones/zonelinks.h"

#include <future>
#include <mutex>

std::shared_ptr<const ZoneTable> SystemZoneTable(const QDateTime &now)
{
    static std::mutex reading;
    static QDate readOn;
    static std::shared_ptr<const ZoneTable> table;
    const std::lock_guard<std::mutex> lock(reading);
    if (!table || readOn != now.date()) {
        table = std::make_shared<const ZoneTable>(now);
        readOn = now.date();
    }
    return table;
}

namespace {

// The index of the id that names the system's zone best: the same name, else today's name of
// it, else another name of the same zone; -1 when none does.
template <typename IdAt> int BestNameMatch(int count, IdAt idAt, const QByteArray &systemId)
{
    int best = -1;
    int rank = 0; // 3: the same name, 2: today's name of it, 1: another name of the same zone
    const QByteArray canonical = CanonicalZoneId(systemId);
    for (int i = 0; i < count && rank < 3; ++i) {
        const QByteArray id = idAt(i);
        const int fit = id == systemId ? 3 : id == canonical ? 2 : CanonicalZoneId(id) == canonical ? 1 : 0;
        if (fit > rank) {
            rank = fit;
            best = i;
        }
    }
    return best;
}

} // namespace

HomeZone WorkOutHomeZone(const ZoneTable &table, const QTimeZone &system, const QDateTime &now)
{
    const int byName = BestNameMatch(
        table.Count(), [&table](int i) { return table[i].EnglishName().toUtf8(); }, system.id());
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
    // Nearly always the database knows the system's zone by one of its names, and then that
    // zone is the one: the table, whose reading takes a core for a fifth of a second while the
    // window and the browser engine start, is not needed for it.
    const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    if (system.isValid() && BestNameMatch(
                                int(ids.size()), [&ids](int i) { return ids[i]; }, system.id()) >= 0) {
        LocalTime::setUserZone(system);
        return;
    }
    std::shared_future<QTimeZone> home = std::async(std::launch::async, [now, system] {
                                             return WorkOutHomeZone(*SystemZoneTable(now), system, now).zone;
                                         }).share();
    LocalTime::setUserZonePending([home] { return home.get(); });
}
