#pragma once

#include <QByteArray>
#include <QString>

// Larger than any file of field notes by far; a file above it is something else.
inline constexpr qint64 MaxUserFileBytes = 64 * 1024 * 1024;

// Reads a whole file the user chose. On failure returns nothing and sets *error to the
// German message: it cannot be read, or it is too large to be a file of field notes.
QByteArray ReadUserFile(const QString &path, QString *error);

// Whether two paths name one file: by device and inode where both exist (a FAT device
// shows one file under many spellings, a link under another name), else by absolute path.
bool IsSameFile(const QString &a, const QString &b);
