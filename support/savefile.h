#pragma once

#include <QByteArray>
#include <QString>

// Who may read a file once it is written.
enum class FileReaders
{
    // A file the user names: a new one only the user may read; one that is there keeps its mode.
    AsBefore,
    // A file that holds a secret or the user's unsent notes: only the user, even where an
    // older version left it readable to others.
    OwnerOnly,
};

// Writes bytes to path so that afterwards the file holds either all of them or, when
// anything failed, exactly what it held before. A symbolic link at path is written through
// only when it is the user's own and lies in a folder no one else may write to (people keep
// their files behind links); else it is refused, since another user may have planted it.
// Returns an empty string on success, else the German reason.
QString WriteFileAtomically(const QString &path, QByteArrayView bytes,
                            FileReaders readers = FileReaders::AsBefore);

// The same for a file of a folder only the user may enter (a download): a symbolic link
// found at path is replaced, never followed; the file is only the user's.
QString WriteFileReplacingLinks(const QString &path, QByteArrayView bytes);

// Whether anything is at path: a file, a folder, or a symbolic link, even one that leads
// nowhere. What the overwrite question asks about.
bool NameIsTaken(const QString &path);

// The absolute path that symbolic links at path lead to in the end, whether or not anything
// is there; path itself, made absolute, when it is no link.
QString LinkDestination(const QString &path);
