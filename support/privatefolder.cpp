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
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return fail(SystemErrorReason(errno));
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(SystemErrorReason(errno));
    // Looked at without following a link: a link here may point anywhere.
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0)
        return fail(SystemErrorReason(errno));
    if (!S_ISDIR(status.st_mode))
        return fail(QStringLiteral("Dort liegt kein Ordner, sondern eine Verknüpfung oder Datei."));
    if (status.st_uid != ::geteuid())
        return fail(QStringLiteral("Der Ordner gehört einem anderen Benutzer."));
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(SystemErrorReason(errno));
#else
    if (!QDir().mkpath(folder))
        return fail(SystemErrorReason(errno));
#endif
    return folder;
}
