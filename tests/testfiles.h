#pragma once

// Helpers the tests share.

#include "records/cache.h"

#include <QFile>
#include <QTemporaryDir>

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

// A settings file of the test's own, in a folder of its own. QSettings keeps what it read
// or wrote per file for the whole process; a copy that no QSettings has seen yet shows what
// is really on disk.
class TestSettingsFile
{
public:
    QString Path() const { return m_dir.filePath(QStringLiteral("Wendrix.ini")); }

    QString UncachedCopy(const QString &file)
    {
        const QString copy = m_dir.filePath(QStringLiteral("copy%1.ini").arg(++m_copies));
        if (!QFile::copy(file, copy))
            qFatal("cannot copy %s", qPrintable(file));
        return copy;
    }
    QString UncachedCopy() { return UncachedCopy(Path()); }

private:
    QTemporaryDir m_dir;
    int m_copies = 0;
};
