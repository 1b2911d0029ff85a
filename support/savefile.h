#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path so that afterwards the file holds either all of them or, when
// anything failed, exactly what it held before. Returns an empty string on success,
// else the German reason.
QString WriteFileAtomically(const QString &path, QByteArrayView bytes);
