#pragma once

// What another user of the machine can have put where Wendrix writes: links of their own,
// folders everyone may write to. Handing a link to another user needs root; tests skip
// that case otherwise and say why.

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace Planted {

// The user "nobody" of Debian.
constexpr uid_t OtherUser = 65534;

inline bool CanActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// Makes path (a link itself, not where it points) another user's.
inline bool GiveToAnotherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

// A folder as /tmp is: everyone may create in it, only owners remove.
inline QString SharedFolder(const QString &path)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 01777);
    return path;
}

// The permission bits of what is at path, a link not followed; -1 when nothing is there.
inline int ModeOf(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

inline bool IsLink(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace Planted
