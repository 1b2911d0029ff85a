/*
 * Reads a file the user chose, whole and under a size cap, and tells whether two paths name one
 * file.
 */
#include "records/userfile.h"

#include "records/filemessages.h"
#include "support/fileerrors.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

// The size is checked twice: first the reported size, then the bytes actually read. The read asks
// for one byte more than the cap, so a source of unknown size that is larger than the cap is
// caught too.
QByteArray ReadUserFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = CannotReadMessage(path, ReadFailureReason(path, file));
        return {};
    }
    if (file.size() > MaxUserFileBytes) {
        *error = TooLargeMessage(path, file.size());
        return {};
    }
    // Read a bounded amount even when the size is unknown (a pipe, a device).
    QByteArray bytes = file.read(MaxUserFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = CannotReadMessage(path, file.errorString());
        return {};
    }
    if (bytes.size() > MaxUserFileBytes) {
        *error = TooLargeMessage(path, bytes.size());
        return {};
    }
    return bytes;
}

// An empty path never matches. When std::filesystem reports an error, for instance because a path
// does not exist, the absolute paths are compared as text, with case counting.
bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                                  std::filesystem::path(b.toStdU16String()), error);
    if (!error)
        return same;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
