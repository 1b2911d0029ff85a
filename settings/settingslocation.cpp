#include "settings/settingslocation.h"

#include <QSettings>

std::unique_ptr<QSettings> OpenSettings(const SettingsLocation &location)
{
    if (location.iniFile.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Orbel"), QStringLiteral("Wendrix"));
    return std::make_unique<QSettings>(location.iniFile, QSettings::IniFormat);
}

QString SettingsGroup()
{
    return QStringLiteral("1.0");
}

bool SettingsGroupExists(QSettings &settings)
{
    settings.beginGroup(SettingsGroup());
    const bool exists = !settings.allKeys().isEmpty();
    settings.endGroup();
    return exists;
}
