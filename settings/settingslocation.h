#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the settings and the recent files live. By default the user's own store of
// "Orbel"/"Wendrix": the registry key HKEY_CURRENT_USER\Software\Orbel\Wendrix on
// Windows, ~/.config/Orbel/Wendrix.conf elsewhere. Naming an INI file instead lets a
// test read exactly what was written.
struct SettingsLocation
{
    QString iniFile; // empty: the user's own store
};

std::unique_ptr<QSettings> OpenSettings(const SettingsLocation &location);

// The store may hold the site password: its file, and the folder of the user's own store,
// are made the user's alone, also where an older version left them readable to others.
void KeepSettingsPrivate(const QSettings &settings, const SettingsLocation &location);

// The group below the store that holds every value, "1.0".
QString SettingsGroup();

// Whether the group holds any value, its subgroups included: what the registry calls
// an existing key.
bool SettingsGroupExists(QSettings &settings);
