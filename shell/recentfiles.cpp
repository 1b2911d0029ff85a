/*
 * Reads and rewrites the recent-file list in the settings store, each call opening its own
 * QSettings, and builds and splits the menu captions of its entries.
 */
#include "shell/recentfiles.h"

#include <QSettings>

namespace {

QString recentFilesGroup()
{
    return SettingsGroup() + QLatin1String("/MRU");
}

} // namespace

QStringList RecentFiles(const SettingsLocation &location)
{
    const std::unique_ptr<QSettings> settings = OpenSettings(location);
    settings->beginGroup(recentFilesGroup());
    QStringList paths;
    for (int i = 0; i < MaxRecentFiles; ++i) {
        const QVariant path = settings->value(QString::number(i));
        // The first missing key ends the list, so values after a gap are never read.
        if (!path.isValid())
            break;
        paths << path.toString();
    }
    return paths;
}

void AddRecentFile(const QString &path, const SettingsLocation &location)
{
    QStringList paths = RecentFiles(location);
    // Removes every exact copy before putting the path first, so it appears once.
    paths.removeAll(path);
    paths.prepend(path);
    const std::unique_ptr<QSettings> settings = OpenSettings(location);
    // Values beyond a gap or beyond the tenth go with the rest.
    settings->remove(recentFilesGroup());
    settings->beginGroup(recentFilesGroup());
    for (int i = 0; i < paths.size() && i < MaxRecentFiles; ++i)
        settings->setValue(QString::number(i), paths[i]);
    settings->endGroup();
    // sync writes to the store at once rather than when the QSettings object goes.
    settings->sync();
}

QString RecentFileCaption(int position, const QString &path)
{
    Q_ASSERT(position >= 0 && position < MaxRecentFiles);
    // For position 3 and "/tmp/a.txt" the caption is "&3 /tmp/a.txt".
    return u'&' + QString::number(position) + u' ' + path;
}

QString PathOfRecentFileCaption(const QString &caption)
{
    // Drops "&", the digit and the space; this holds because the assert above keeps the position
    // to one digit.
    return caption.mid(3);
}
