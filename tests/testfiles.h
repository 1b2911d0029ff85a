#pragma once

// Helpers the tests share.

#include "records/fieldnote.h"
#include "records/uploadrecord.h"
#include "timezones/localtime.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Each test begins with no log exported: the record lives in the data folder, which the
// test functions of one program share.
inline void ForgetExports()
{
    QFile::remove(UploadRecord::DefaultPath());
    // A test may have put a file where the data folder belongs.
    const QString folder = QFileInfo(UploadRecord::DefaultPath()).absolutePath();
    if (QFileInfo(folder).isFile())
        QFile::remove(folder);
}

// Today as the list names the day of an export: in the user's zone, not the machine's.
inline QString TodayOfExports()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(LocalTime::userZone()).toString(u"yyyy-MM-dd");
}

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
inline FieldNote DeviceEntry(const QString &code, const QString &date, const QString &time, const QString &type,
                          bool marked)
{
    FieldNote e;
    e.setCacheCode(code);
    e.setUtcDate(date);
    e.setUtcTime(time);
    e.setLogType(type);
    e.setMarked(marked);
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
