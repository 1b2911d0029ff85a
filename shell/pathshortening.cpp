/*
 * Shortens a path by trimming the folder part between an optional drive and the file name,
 * measuring the whole string after each step. Example with "/usr/lib/app/x.txt":
 * "/.../lib/app/x.txt", "/.../app/x.txt", "/.../x.txt", ".../x.txt", then "x.txt".
 */
#include "shell/pathshortening.h"

QString ShortenPath(const QString &path, int width, const std::function<int(const QString &)> &measure,
                    QChar separator)
{
    const QString sep(separator);
    const QString dots = QStringLiteral("...") + sep;
    const QString rootDots = sep + dots;

    QString result = path;
    const qsizetype lastSeparator = path.lastIndexOf(separator);
    // With no separator lastIndexOf gives -1, so folder is empty, name is the whole path and the
    // loop never runs.
    QString folder = path.left(lastSeparator + 1);
    const QString name = path.mid(lastSeparator + 1);
    QString drive;
    if (separator == u'\\' && folder.size() >= 2 && folder[1] == u':') {
        drive = folder.left(2);
        folder.remove(0, 2);
    }

    // Stops when it fits or when both folder and drive are empty, leaving only the name even if
    // that is still too wide.
    while ((!folder.isEmpty() || !drive.isEmpty()) && measure(result) > width) {
        if (folder == rootDots) {
            drive.clear();
            folder = dots;
        } else if (folder.isEmpty()) {
            drive.clear();
        } else if (folder == sep) {
            folder.clear();
        } else {
            const bool rooted = folder.startsWith(separator);
            if (rooted)
                folder.remove(0, 1);
            if (folder.startsWith(u'.'))
                folder.remove(0, 4);
            const qsizetype first = folder.indexOf(separator);
            folder = first >= 0 ? dots + folder.mid(first + 1) : QString();
            if (rooted)
                folder.prepend(separator);
        }
        result = drive + folder + name;
    }
    return result;
}
