/*
 * Turns failed file operations into German messages for the user. ReadFailureReason and
 * SystemErrorReason produce a reason, and the two message functions put a native-form path and
 * such a reason into one sentence.
 */
#include "support/fileerrors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

QString ReadFailureReason(const QString &path, const QFileDevice &file)
{
    const QFileInfo info(path);
    // The checks run from the most basic up, so a missing file is reported as missing rather than
    // unreadable; only when all of them pass does the device's own error text serve.
    if (!info.exists())
        return QStringLiteral("Die Datei existiert nicht.");
    if (info.isDir())
        return QStringLiteral("Das ist ein Ordner, keine Datei.");
    if (!info.isReadable())
        return QStringLiteral("Zugriff verweigert.");
    return file.errorString();
}

QString SystemErrorReason(int errorNumber)
{
    switch (errorNumber) {
    // Running out of space and going over quota read the same to the user.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz.");
    case EFBIG:
        return QStringLiteral("Die Datei wird zu groß.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht.");
    case EISDIR:
        return QStringLiteral("Das ist ein Ordner, keine Datei.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case EIO:
        return QStringLiteral("Fehler beim Zugriff auf den Datenträger.");
    }
    // Any other number falls back to the C library's text, converted from the local 8-bit
    // encoding.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString CannotReadMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Datei \"%1\" kann nicht gelesen werden. %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString CannotCreateMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
