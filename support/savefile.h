#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path so that afterwards the file holds either all of them or, when
// anything failed, exactly what it held before. Returns an empty string on success,
// else the German reason.
QString WriteFileAtomically(const QString &path, QByteArrayView bytes);

// The same for a file that may land in a folder others can write to (a download): a
// symbolic link found at path is replaced, never followed, and the new file is created
// under a name no one else can have taken before.
QString WriteFileReplacingLinks(const QString &path, QByteArrayView bytes);
