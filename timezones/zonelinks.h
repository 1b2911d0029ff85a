#pragma once

#include <QByteArray>
#include <QString>

// The name the time zone database gives a zone today: an old or alternative name that is a
// link in the database ("Europe/Kiev", "US/Eastern", "Etc/UTC" beside "UTC") leads to the
// zone it stands for; any other id is its own. Read once from the system's database.
QByteArray CanonicalZoneId(const QByteArray &id);

// Tests read links of their own (lines "L TARGET LINK", as the database writes them).
void SetZoneLinksFile(const QString &path);
