#include "support/privatefolder.h"

#include "support/fileerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

QString PrivateFolder(const QString &path, QString *error)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" lässt sich nicht nur für Sie anlegen: %2")
                         .arg(QDir::toNativeSeparators(folder), reason);
        return QString();
    };
#ifdef Q_OS_UNIX
    // Every folder made on the way is the user's alone too: the ones above hold other
    // private folders and the browser's files.
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString made;
    for (const QString &part : parts) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return fail(SystemErrorReason(errno));
    }
    const QByteArray native = QFile::encodeName(folder);
    // Looked at without following a link: a link here may point anywhere.
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0)
        return fail(SystemErrorReason(errno));
    if (!S_ISDIR(status.st_mode))
        return fail(QStringLiteral("Dort liegt kein Ordner, sondern eine Verknüpfung oder Datei."));
    if (status.st_uid != ::geteuid())
        return fail(QStringLiteral("Der Ordner gehört einem anderen Benutzer."));
    // A folder for everyone, such as /tmp, stays one, even for root, who owns it.
    if ((status.st_mode & S_ISVTX) != 0)
        return fail(QStringLiteral("Der Ordner ist für alle Benutzer gemeinsam."));
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(SystemErrorReason(errno));
#else
    if (!QDir().mkpath(folder))
        return fail(SystemErrorReason(errno));
#endif
    return folder;
}
