// The recovery copy: building and writing it (atomically) for a batch of 300 entries with
// notes, as the timer does a few seconds after the last change.
//
//   bench_recovery
//
// Prints milliseconds.

#include "records/fieldnoteslist.h"
#include "records/recoverycopy.h"
#include "records/workingfile.h"
#include "support/savefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// The 300 entries are built once before the timed rounds, so each round measures only encoding the
// recovery copy and writing it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FieldNotesList list;
    for (int i = 0; i < 300; ++i) {
        FieldNote entry;
        // Cache codes count up from 10000 in base 36, upper-cased; entry 0 gets "GC7PS", because
        // 10000 = 7·1296 + 25·36 + 28.
        entry.setCacheCode(QStringLiteral("GC%1").arg(10000 + i, 0, 36).toUpper());
        entry.setUtcDate(QStringLiteral("2026-12-12"));
        // The minute is i % 60, padded to two digits, so entry 65 gets "12:05".
        entry.setUtcTime(QStringLiteral("12:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        entry.setLogType(QStringLiteral("Found it"));
        entry.setHeader(QStringLiteral("Heute mit der Familie unterwegs."));
        // The sentence of 38 characters is repeated 8 times, which gives each entry 304 characters
        // of notes.
        entry.setNotes(QString(QStringLiteral("Schöne Dose, schnell gefunden, danke! ")).repeated(8));
        entry.setFooter(QStringLiteral("TFTC [:)]"));
        list.Append(entry);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Wiederherstellung.wdx"));
    std::vector<qint64> times;
    qsizetype size = 0;
    // Each of the 50 rounds overwrites the same file, and BuildWorkingFile runs inside the timed
    // span.
    for (int round = 0; round < 50; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = EncodeRecoveryCopy(
            {QStringLiteral("/home/x/GCTemp.txt"), CurrentFileKind::WorkingFile, true, QDateTime::currentDateTimeUtc()},
            BuildWorkingFile(list));
        // Any non-empty result is taken as a failed write and ends the run with exit code 1.
        if (!WriteFileAtomically(path, bytes).isEmpty())
            return 1;
        times.push_back(timer.nsecsElapsed());
        size = bytes.size();
    }
    // After sorting, element 25 of the 50 times is reported as the median and the last element as
    // the maximum.
    std::sort(times.begin(), times.end());
    std::printf("recovery copy of 300 entries (%lld bytes): median %.2f ms  max %.2f ms\n",
                static_cast<long long>(size), times[times.size() / 2] / 1e6, times.back() / 1e6);
    return 0;
}
