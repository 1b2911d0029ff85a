#pragma once

// Helpers the tests share.

#include "records/cache.h"

#include <QFile>

// Writes a fixture the test needs; a test that cannot even do that stops at once.
inline QString WriteTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray ContentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// An entry as the device gave it: its own date and time, not yet corrected.
inline TCache DeviceEntry(const QString &code, const QString &date, const QString &time, const QString &type,
                          bool marked)
{
    TCache e;
    e.SetGCNummer(code);
    e.SetDatumUTC(date);
    e.SetTime(time);
    e.SetTyp(type);
    e.SetAngewaehlt(marked);
    return e;
}
