#include "support/savefile.h"

#include "support/fileerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// As many as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinks = 40;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &absolutePath)
{
    return QFileInfo(absolutePath).path();
}

// The immediate target of the link at path, absolute; empty when it cannot be read.
QString linkTarget(const QString &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(native(path).constData(), buffer.data(), size_t(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return QString();
    buffer.truncate(length);
    const QString target = QFile::decodeName(buffer);
    // Not cleaned: ".." after a link to a folder leads elsewhere than the text says.
    return QDir::isAbsolutePath(target) ? target : folderOf(path) + u'/' + target;
}

// Debian gives every user a group of their own, which a folder made under the umask 002
// may be writable for; that is no one else.
bool isUsersOwnGroup(gid_t group)
{
    if (group != ::getegid())
        return false;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> userBuffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd user{};
    passwd *foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 || !foundUser)
        return false;
    const long groupSuggested = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> groupBuffer(groupSuggested > 0 ? size_t(groupSuggested) : 65536);
    struct group entry = {};
    struct group *foundGroup = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || !foundGroup)
        return false;
    if (qstrcmp(entry.gr_name, user.pw_name) != 0)
        return false;
    for (char **member = entry.gr_mem; member && *member; ++member) {
        if (qstrcmp(*member, user.pw_name) != 0)
            return false;
    }
    return true;
}

bool othersMayWriteInto(const QString &folder)
{
    struct stat status = {};
    if (::stat(native(folder).constData(), &status) != 0)
        return true;
    if (status.st_uid != ::geteuid() || (status.st_mode & S_IWOTH) != 0)
        return true;
    return (status.st_mode & S_IWGRP) != 0 && !isUsersOwnGroup(status.st_gid);
}

QString linkRefusal(const QString &link, const QString &target, const QString &why)
{
    return QStringLiteral("\"%1\" ist eine Verknüpfung nach \"%2\", die %3; Wendrix schreibt nicht "
                          "durch sie hindurch.\rBitte einen anderen Dateinamen wählen.")
        .arg(QDir::toNativeSeparators(link), QDir::toNativeSeparators(QDir::cleanPath(target)), why);
}

struct Destination
{
    QString path;
    QString refusal;
};

// Where a write to path lands, through the links that no one but the user can have put there.
Destination followOwnLinks(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        struct stat link = {};
        if (::lstat(native(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {current, QString()};
        const QString target = linkTarget(current);
        if (target.isEmpty())
            return {QString(), SystemErrorReason(errno != 0 ? errno : EINVAL)};
        if (link.st_uid != ::geteuid())
            return {QString(), linkRefusal(current, target, QStringLiteral("einem anderen Benutzer gehört"))};
        if (othersMayWriteInto(folderOf(current)))
            return {
                QString(),
                linkRefusal(current, target,
                            QStringLiteral("in einem Ordner liegt, in den auch andere schreiben dürfen"))};
        current = target;
    }
    return {QString(), SystemErrorReason(ELOOP)};
}

// Writes a new file beside target under a name no one can have taken before, then renames
// it over target: a rename replaces whatever is at the name, a link too, and never writes
// where a link points.
QString replaceFile(const QString &target, QByteArrayView bytes, FileReaders readers)
{
    const QByteArray name = native(target);
    struct stat existing = {};
    const bool exists = ::lstat(name.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return SystemErrorReason(EISDIR);
    mode_t mode = S_IRUSR | S_IWUSR;
    if (exists && S_ISREG(existing.st_mode) && readers == FileReaders::AsBefore)
        mode = existing.st_mode & 0777;

    const QFileInfo info(target);
    QByteArray temporary =
        native(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // Made for the user alone, and exclusively: nothing at that name is followed.
    const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return SystemErrorReason(errno);
    const auto fail = [&](int error, bool open) {
        if (open)
            ::close(file);
        ::unlink(temporary.constData());
        return SystemErrorReason(error);
    };
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC, true);
        written += n;
    }
    if (mode != (S_IRUSR | S_IWUSR) && ::fchmod(file, mode) != 0)
        return fail(errno, true);
    // On the disk before the name points at it: after a power cut the name holds the old
    // content or the new one, never an empty file.
    if (::fdatasync(file) != 0)
        return fail(errno, true);
    if (::close(file) != 0)
        return fail(errno, false);
    if (::rename(temporary.constData(), name.constData()) != 0)
        return fail(errno, false);
    const int folder = ::open(native(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return QString();
}

} // namespace

QString WriteFileAtomically(const QString &path, QByteArrayView bytes, FileReaders readers)
{
    const Destination destination = followOwnLinks(path);
    if (!destination.refusal.isEmpty())
        return destination.refusal;
    return replaceFile(destination.path, bytes, readers);
}

QString WriteFileReplacingLinks(const QString &path, QByteArrayView bytes)
{
    return replaceFile(QFileInfo(path).absoluteFilePath(), bytes, FileReaders::OwnerOnly);
}

bool NameIsTaken(const QString &path)
{
    struct stat status = {};
    return ::lstat(native(path).constData(), &status) == 0;
}

QString LinkDestination(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        const QString target = QFileInfo(current).isSymLink() ? linkTarget(current) : QString();
        if (target.isEmpty())
            break;
        current = target;
    }
    return QDir::cleanPath(current);
}
