// Import of generated device visits files: read, decode, parse, sort, correct, fill.
//
//   bench_import            all sizes and orders, each in a process of its own
//   bench_import N ORDER    one file of N visits; ORDER is device, shuffled or reversed
//
// Prints the median milliseconds of each step over several runs and the peak memory of
// the process that did the import.

#include "records/fieldnoteslist.h"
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
#include <cstdio>

namespace {

constexpr int Runs = 7;

// As a device writes them: UTF-16LE without mark, in order of time, a few visits in the
// same minute, short notes, now and then a note over two lines (14,000 visits: 1.1 MB).
QByteArray deviceFile(int visits, const QString &order)
{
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
        if (k % 5 == 1)
            notes = QStringLiteral("Dose gut versteckt, TFTC #%1").arg(k);
        else if (k % 5 == 3)
            notes = QStringLiteral("Muggels; später nochmal");
        if (k % 200 == 0)
            notes += QStringLiteral("\r\nzweite Zeile");
        lines << QStringLiteral("GC%1,%2Z,%3,\"%4\"")
                     .arg(QString::number(0x10000 + k * 7, 36).toUpper(),
                          moment.toString(u"yyyy-MM-ddThh:mm"),
                          types[int(random.bounded(qsizetype(types.size())))], notes);
        if (random.bounded(10) != 0)
            moment = moment.addSecs(60 * (1 + random.bounded(400)));
    }
    if (order == QLatin1String("shuffled"))
        std::shuffle(lines.begin(), lines.end(), *QRandomGenerator::global());
    else if (order == QLatin1String("reversed"))
        std::reverse(lines.begin(), lines.end());
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return utf16.encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int benchOne(int visits, const QString &order)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geocache_visits.txt"));
    const QByteArray bytes = deviceFile(visits, order);
    {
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
        if (!outcome.error.isEmpty() || list.Count() != visits) {
            std::fprintf(stderr, "import failed: %s (%d entries)\n", qPrintable(outcome.error), list.Count());
            return 1;
        }

        // The same steps one by one.
        FieldNotesList steps;
        timer.restart();
        VisitsFileContent content = ReadVisitsFile(path, steps.GetTypeFilter());
        parse.push_back(timer.nsecsElapsed() / 1e6);
        for (TCache &entry : content.entries)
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3)
        return benchOne(args[1].toInt(), args[2]);

    int failures = 0;
    for (const int visits : {1000, 14000}) {
        for (const char *order : {"device", "shuffled", "reversed"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::number(visits), QLatin1String(order)});
            child.waitForFinished(-1);
            failures += child.exitCode() != 0;
        }
    }
    return failures == 0 ? 0 : 1;
}
