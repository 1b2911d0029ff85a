#pragma once

#include "timezones/timezonetable.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

// The system's table for the day of now, read once a day and shared by every caller and
// thread: some six hundred zones with their rules take a fifth of a second to read. A caller
// that comes while another reads it waits for that reading.
std::shared_ptr<const ZoneTable> SystemZoneTable(const QDateTime &now);

struct HomeZone
{
    QTimeZone zone;      // the zone of the local time correction
    int siteOffset = 0;  // its offset now, minutes
    int shownIndex = -1; // the table's zone shown as the system's; -1 when none
};

// The zone the local time correction uses: the system's own zone, found in the table by its
// name (also an old name, "Europe/Kiev", "Etc/UTC"); only without a name of the table a zone
// of the table alike today, whose history may differ.
HomeZone WorkOutHomeZone(const ZoneTable &table, const QTimeZone &system, const QDateTime &now);

// Works the user's zone out as WorkOutHomeZone does: at once when the database knows the
// system's zone by one of its names, else on another thread, and the first LocalTime::userZone()
// waits for it. Called on the thread that asks for the zone.
void WorkOutUserZoneAside(const QDateTime &now);
