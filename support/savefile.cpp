#include "support/savefile.h"

#include "support/fileerrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

QString WriteFileAtomically(const QString &path, QByteArrayView bytes)
{
    if (QFileInfo(path).isDir())
        return SystemErrorReason(EISDIR);
    QSaveFile file(path);
    // Unbuffered, so that every write reports what really reached the file: a short write
    // on a full disk is no error to Qt, and the commit would then keep a truncated file.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return errno != 0 ? SystemErrorReason(errno) : file.errorString();
    qsizetype written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            const int error = errno;
            file.cancelWriting();
            return error != 0 ? SystemErrorReason(error) : file.errorString();
        }
        written += n;
    }
    errno = 0;
    if (!file.commit())
        return errno != 0 ? SystemErrorReason(errno) : file.errorString();
    return {};
}

QString WriteFileReplacingLinks(const QString &path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    if (target.isDir() && !target.isSymLink())
        return SystemErrorReason(EISDIR);
    // Created exclusively under a random name, then renamed over the target: a rename
    // replaces a link itself instead of writing where it points.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!file.open())
        return errno != 0 ? SystemErrorReason(errno) : file.errorString();
    qsizetype written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return errno != 0 ? SystemErrorReason(errno) : file.errorString();
        written += n;
    }
    errno = 0;
    if (!file.flush())
        return errno != 0 ? SystemErrorReason(errno) : file.errorString();
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
    if (error)
        return SystemErrorReason(error.value());
    file.setAutoRemove(false);
    return {};
}
