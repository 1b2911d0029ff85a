#include "support/fileerrors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

QString ReadFailureReason(const QString &path, const QFileDevice &file)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Die Datei existiert nicht.");
    if (info.isDir())
        return QStringLiteral("Das ist ein Ordner, keine Datei.");
    if (!info.isReadable())
        return QStringLiteral("Zugriff verweigert.");
    return file.errorString();
}

QString CannotReadMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Datei \"%1\" kann nicht gelesen werden. %2")
        .arg(QDir::toNativeSeparators(path), reason);
}
