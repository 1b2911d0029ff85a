#pragma once

#include <QString>

class QFileDevice;

// The reason, in German, why a file could not be opened or read.
QString ReadFailureReason(const QString &path, const QFileDevice &file);

QString CannotReadMessage(const QString &path, const QString &reason);
