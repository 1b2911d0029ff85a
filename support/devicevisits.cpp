/*
 * Finds a GPS device's visits file on mounted volumes. Each root is searched, ignoring letter
 * case, for the device folder and then the visits file in it, and the most recently modified hit
 * wins. The roots come from a replaceable source, the real mounted volumes by default, so a test
 * can substitute its own list.
 */
#include "support/devicevisits.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

std::function<QStringList()> &mountRootsSource()
{
    // Starts as the real volume list; SetDeviceMountRootsSource swaps it for the whole process.
    static std::function<QStringList()> source = MountedVolumeRoots;
    return source;
}

// Names on a FAT stick keep whatever case the device or the user gave them.
QString entryIgnoringCase(const QString &folder, const QString &name, QDir::Filters kind)
{
    // Hidden entries are included so they can still match; when several names differ only in case,
    // the first in listing order wins.
    const QStringList entries = QDir(folder).entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    return {};
}

} // namespace

QString NewestDeviceVisitsFile(const QStringList &mountRoots)
{
    QString newest;
    QDateTime newestTime;
    for (const QString &root : mountRoots) {
        const QString garmin = entryIgnoringCase(root, QStringLiteral("Garmin"), QDir::Dirs);
        if (garmin.isEmpty())
            continue;
        const QString visits = entryIgnoringCase(garmin, QStringLiteral("geocache_visits.txt"), QDir::Files);
        if (visits.isEmpty())
            continue;
        const QDateTime modified = QFileInfo(visits).lastModified();
        // The comparison is strict, so of two files with the same modification time, the one under
        // the earlier root is kept.
        if (newest.isEmpty() || modified > newestTime) {
            newest = visits;
            newestTime = modified;
        }
    }
    return newest;
}

QStringList MountedVolumeRoots()
{
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    // The kernel's own file systems hold no device; touching an automount would mount it.
    static const QList<QByteArray> kernelTypes = {
        "proc",   "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2",     "securityfs", "debugfs",  "tracefs",
        "pstore", "bpf",   "mqueue", "configfs", "autofs", "binfmt_misc", "fusectl",    "hugetlbfs"};
    for (const QStorageInfo &volume : volumes)
        if (volume.isValid() && volume.isReady() && !kernelTypes.contains(volume.fileSystemType()))
            roots.append(volume.rootPath());
    return roots;
}

QStringList DeviceMountRoots()
{
    return mountRootsSource()();
}

void SetDeviceMountRootsSource(std::function<QStringList()> source)
{
    // An empty function restores the default instead of leaving a source whose call would throw.
    mountRootsSource() = source ? std::move(source) : std::function<QStringList()>(MountedVolumeRoots);
}

QString DeviceVisitsFolder()
{
    const QString file = NewestDeviceVisitsFile(DeviceMountRoots());
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}
