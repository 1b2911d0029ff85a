/*
 * Opens the settings store, either the user's native store or a named INI file, and narrows who
 * may read its file and folder. Also names the group every value sits in and tells whether that
 * group holds anything yet.
 */
#include "settings/settingslocation.h"

#include "support/privatefolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

std::unique_ptr<QSettings> OpenSettings(const SettingsLocation &location)
{
    if (location.iniFile.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Orbel"), QStringLiteral("Wendrix"));
    return std::make_unique<QSettings>(location.iniFile, QSettings::IniFormat);
}

void KeepSettingsPrivate(const QSettings &settings, const SettingsLocation &location)
{
    const QString file = settings.fileName();
    // A file named on purpose may lie in a folder that is not Wendrix's to change.
    if (location.iniFile.isEmpty())
        PrivateFolder(QFileInfo(file).absolutePath(), nullptr);
    const QByteArray native = QFile::encodeName(file);
    struct stat status = {};
    // lstat does not follow a link, so only a regular file itself is changed. It changes only when
    // group or others hold some right, and then becomes readable and writable by the owner alone.
    if (::lstat(native.constData(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0)
        ::chmod(native.constData(), S_IRUSR | S_IWUSR);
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
