// Import of generated device visits files: read, decode, parse, sort, correct, fill.
//
//   bench_import            all sizes and orders, each in a process of its own
//   bench_import N ORDER    one file of N visits; ORDER is device, shuffled or reversed
//   bench_import N record   N visits imported with and without an upload record of all
//                           of them, in turns; and the record's writes of 500 and N logs
//
// Prints the median milliseconds of each step over several runs and the peak memory of
// the process that did the import.

#include "records/fieldnoteslist.h"
#include "records/uploadrecord.h"
#include "records/visitsfile.h"
#include "timezones/localtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <cstdio>

namespace {

// Seven runs per step; median() then takes the fourth smallest.
constexpr int Runs = 7;

// As a device writes them: UTF-16LE without mark, in order of time, a few visits in the
// same minute, short notes, now and then a note over two lines (14,000 visits: 1.1 MB).
QByteArray deviceFile(int visits, const QString &order)
{
    // Seeded with the visit count, so a given size gives the same lines each time in device order;
    // only the shuffle draws from the global generator and differs from run to run. Each line
    // holds code, UTC time with Z, type and quoted notes; lines are joined with "\r\n" and ended
    // by one.
    QRandomGenerator random(visits);
    QStringList lines;
    QDateTime moment(QDate(2012, 3, 1), QTime(9, 0), Qt::UTC);
    const QStringList types = {QStringLiteral("Found it"),         QStringLiteral("Found it"),
                               QStringLiteral("Found it"),         QStringLiteral("Didn't find it"),
                               QStringLiteral("Write Note"),       QStringLiteral("Attended"),
                               QStringLiteral("Needs Maintenance")};
    for (int k = 0; k < visits; ++k) {
        // Most device notes are empty or a few words.
        QString notes;
        // Notes for two of every five visits, empty for the rest; every 200th visit also gets a
        // second line inside the quotes.
        if (k % 5 == 1)
            notes = QStringLiteral("Dose gut versteckt, TFTC #%1").arg(k);
        else if (k % 5 == 3)
            notes = QStringLiteral("Muggels; später nochmal");
        if (k % 200 == 0)
            notes += QStringLiteral("\r\nzweite Zeile");
        // The type is drawn before the time step, both from the one seeded generator, so changing
        // either draw changes every later line.
        lines << QStringLiteral("GC%1,%2Z,%3,\"%4\"")
                     .arg(QString::number(0x10000 + k * 7, 36).toUpper(),
                          moment.toString(u"yyyy-MM-ddThh:mm"),
                          types[int(random.bounded(qsizetype(types.size())))], notes);
        // In about one visit of ten the time stays, giving several visits in the same minute;
        // otherwise it moves on 1 to 400 minutes.
        if (random.bounded(10) != 0)
            moment = moment.addSecs(60 * (1 + random.bounded(400)));
    }
    if (order == QLatin1String("shuffled"))
        std::shuffle(lines.begin(), lines.end(), *QRandomGenerator::global());
    else if (order == QLatin1String("reversed"))
        std::reverse(lines.begin(), lines.end());
    // No WriteBom flag, so the bytes start without a byte order mark.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return utf16.encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

// VmHWM from /proc/self/status is the resident high-water mark in KiB, so this works on Linux
// only; -1 when the file cannot be opened or has no such line. "VmHWM:   5120 kB" gives 5120.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sorts its own copy; for the odd count of seven runs this is the exact middle.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes one file, then per run times the whole import and afterwards the same steps one by one on
// a second list. The first peak is taken after the file is built but before any import, so the two
// printed peaks show memory before and after the imports.
int benchOne(int visits, const QString &order)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geocache_visits.txt"));
    const QByteArray bytes = deviceFile(visits, order);
    {
        // The inner scope closes the file, so all bytes are written before the import opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
    const qint64 baseKiB = peakKiB();

    std::vector<double> total, parse, sort, correct, fill;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        total.push_back(timer.nsecsElapsed() / 1e6);
        // Every generated visit must come through; an error or a different count ends the
        // benchmark with status 1.
        if (!outcome.error.isEmpty() || list.Count() != visits) {
            std::fprintf(stderr, "import failed: %s (%d entries)\n", qPrintable(outcome.error), list.Count());
            return 1;
        }

        // The same steps one by one.
        FieldNotesList steps;
        timer.restart();
        // Only the read is timed here; moving the entries into the list afterwards counts in none
        // of the steps.
        VisitsFileContent content = ReadVisitsFile(path, steps.GetTypeFilter());
        parse.push_back(timer.nsecsElapsed() / 1e6);
        for (FieldNote &entry : content.entries)
            steps.Append(std::move(entry));
        timer.restart();
        steps.Sort();
        sort.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        steps.CorrectAllTimes();
        correct.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        steps.Fill();
        fill.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "%6d visits, %-8s %5.2f MB: import %7.1f ms (read+decode+parse %6.1f, sort %6.1f, correct %6.1f, "
        "fill %5.1f); peak memory %5.1f MB (%5.1f MB before)\n",
        visits, qPrintable(order), bytes.size() / 1e6, median(total), median(parse), median(sort),
        median(correct), median(fill), peakKiB() / 1024.0, baseKiB / 1024.0);
    return 0;
}

// The import as the window runs it, with the record read once; against the import alone,
// run in turns so that both see the same machine.
int benchRecord(int visits)
{
    // Two parts: first each run writes the record of 500 and of all visits into new files, named
    // by run, so no run adds to an earlier one; then each run times the import without a record,
    // reading the record alone, the import with the record read on another thread, and
    // UnmarkExported on a fresh import.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geocache_visits.txt"));
    const QByteArray bytes = deviceFile(visits, QStringLiteral("device"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
    FieldNotesList all;
    if (!ImportVisitsFile(all, path).error.isEmpty())
        return 1;
    // Row numbers 0 to Count() - 1, every entry of the list.
    QList<int> rows(all.Count());
    std::iota(rows.begin(), rows.end(), 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    std::vector<double> evening, everything;
    for (int run = 0; run < Runs; ++run) {
        UploadRecord scratch(dir.filePath(QStringLiteral("scratch-%1.sqlite").arg(run)));
        QElapsedTimer timer;
        timer.start();
        if (!scratch.Add(UploadSite::Geocaching, all, rows.mid(0, 500), QStringLiteral("GCUpload.txt"), now).isEmpty())
            return 1;
        evening.push_back(timer.nsecsElapsed() / 1e6);
        UploadRecord whole(dir.filePath(QStringLiteral("whole-%1.sqlite").arg(run)));
        timer.restart();
        if (!whole.Add(UploadSite::Geocaching, all, rows, QStringLiteral("GCUpload.txt"), now).isEmpty())
            return 1;
        everything.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The file run 0 filled with every visit, read again below in each run.
    UploadRecord record(dir.filePath(QStringLiteral("whole-0.sqlite")));
    const ExportedVisits kept = record.Read(nullptr);
    std::vector<double> without, with, reading, unmarking;
    int leftUnmarked = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FieldNotesList plain;
        ImportVisitsFile(plain, path);
        without.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        QString problem;
        record.Read(&problem);
        reading.push_back(timer.nsecsElapsed() / 1e6);

        // As the window imports: the record read on another thread meanwhile.
        timer.restart();
        FieldNotesList list;
        std::future<UploadRecord::Contents> background = record.ReadInBackground();
        std::optional<UploadRecord::Contents> contents;
        // get() blocks until the background read is done, so the read overlaps only the import's
        // work before this function is called; the pointer returned points into contents, which
        // lives through the loop body.
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path, [&] {
            contents = background.get();
            return &contents->visits;
        });
        list.SetExported(std::move(contents->visits));
        with.push_back(timer.nsecsElapsed() / 1e6);
        if (!problem.isEmpty() || !contents->problem.isEmpty() || !outcome.error.isEmpty())
            return 1;
        // Kept from the last run only, for the summary line.
        leftUnmarked = outcome.leftUnmarked;

        FieldNotesList again;
        ImportVisitsFile(again, path);
        // The fresh import is outside the timing; only UnmarkExported, with the record read once
        // before the loop, is timed.
        timer.restart();
        UnmarkExported(again, kept);
        unmarking.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%6d visits: import %7.1f ms without a record, %7.1f ms with one of %d logs (reading it %5.1f ms, "
                "%d left unmarked, read alone; unmarking %4.1f ms): ratio %.2f; recording 500 logs %5.1f ms, %d logs %6.1f ms\n",
                visits, median(without), median(with), all.Count(), median(reading), leftUnmarked,
                median(unmarking), median(with) / median(without), median(evening), all.Count(), median(everything));
    return 0;
}

} // namespace

// With "N record" or "N ORDER" one benchmark runs in this process; otherwise each size and order,
// and then the record benchmark at 14,000, run as child processes, so each peak memory belongs to
// one configuration only. An ORDER other than shuffled or reversed keeps device order, and a
// non-numeric N reads as 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[2] == QLatin1String("record"))
        return benchRecord(args[1].toInt());
    if (args.size() == 3)
        return benchOne(args[1].toInt(), args[2]);

    int failures = 0;
    for (const int visits : {1000, 14000}) {
        for (const char *order : {"device", "shuffled", "reversed"}) {
            QProcess child;
            // Child output goes straight to this process's terminal.
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::number(visits), QLatin1String(order)});
            child.waitForFinished(-1);
            failures += child.exitCode() != 0;
        }
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("14000"), QStringLiteral("record")});
    child.waitForFinished(-1);
    failures += child.exitCode() != 0;
    // Status 1 when any child failed.
    return failures == 0 ? 0 : 1;
}
