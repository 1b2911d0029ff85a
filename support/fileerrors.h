#pragma once

#include <QString>

class QFileDevice;

// The reason, in German, why a file could not be opened or read.
QString ReadFailureReason(const QString &path, const QFileDevice &file);

// The reason, in German where it is a common one, for a failed system call's errno.
QString SystemErrorReason(int errorNumber);

QString CannotReadMessage(const QString &path, const QString &reason);
QString CannotCreateMessage(const QString &path, const QString &reason);
