#pragma once

#include "settings/settingslocation.h"

#include <QString>
#include <QStringList>

// The last ten working files opened or saved, most recent first, as full paths. They live
// in the settings store's group "1.0/MRU" as the values "0" to "9", written at once on
// every change; paths are compared exactly, upper and lower case distinct.

inline constexpr int MaxRecentFiles = 10;

// Read afresh each time; a missing name ends the list.
QStringList RecentFiles(const SettingsLocation &location = {});

// Puts path at the top; a copy further down goes, and so does the eleventh.
void AddRecentFile(const QString &path, const SettingsLocation &location = {});

// "&3 /home/anna/GCTemp_2016_09_25.txt": the digit is the menu item's accelerator.
QString RecentFileCaption(int position, const QString &path);
QString PathOfRecentFileCaption(const QString &caption);
