// The working file, the composition and the preview for a list of 14,000 entries:
//
//   bench_files
//
// Prints the median milliseconds over several runs.

#include "compose/preview.h"
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/workingfile.h"
#include "support/applicationfolder.h"
#include "timezones/localtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Entries = 14000;
constexpr int Runs = 9;

// Each entry gets "GC" and the base-36 form of 0x10000 + 7k, so all codes differ; the time moves
// on 97 minutes per entry; types cycle through five with Found it twice; every third entry has
// empty notes; all are marked.
void fill(FieldNotesList &list)
{
    const QStringList types = {QStringLiteral("Found it"), QStringLiteral("Found it"),
                               QStringLiteral("Didn't find it"), QStringLiteral("Write Note"),
                               QStringLiteral("Attended")};
    // Starts at a fixed UTC moment, so every run of the program builds the same list.
    QDateTime moment(QDate(2012, 3, 1), QTime(9, 0), Qt::UTC);
    std::vector<FieldNote> entries;
    for (int k = 0; k < Entries; ++k) {
        FieldNote e;
        e.setCacheCode(QStringLiteral("GC") + QString::number(0x10000 + k * 7, 36).toUpper());
        e.setUtcDate(moment.date().toString(Qt::ISODate));
        e.setUtcTime(moment.time().toString(u"hh:mm"));
        e.setLogType(types[k % types.size()]);
        e.setMarked(true);
        e.setHeader(QStringLiteral("Heute mit der Familie unterwegs."));
        e.setNotes(
            k % 3 == 0
                ? QString()
                : QStringLiteral("Dose gut versteckt, Logbuch fast voll.\r\nDanke [:)] für #%1").arg(k));
        e.setFooter(QStringLiteral("[green]Danke fürs Legen und Pflegen![/green]"));
        entries.push_back(e);
        moment = moment.addSecs(60 * 97);
    }
    list.ReplaceEntries(std::move(entries));
}

// Runs the work Runs times and returns the middle of the sorted times, index 4 of nine, so a
// single slow run, such as a first one, cannot become the result.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
    FieldNotesList list;
    list.SetRunningNumber(1000);
    fill(list);
    // The directory and the files written into it are removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GCTemp.txt"));
    const TemplateTexts templates{
        QStringLiteral("{Kopf}\r\n\r\n{Individuell}\r\n\r\n[b]Fund Nr. {Zähler}[/b] am {Datum} um "
                       "{Zeit}\r\n\r\n{Fuss}"),
        QStringLiteral("{Kopf}\r\n\r\n{Individuell}\r\n\r\nAm {Datum} um {Zeit} leider nicht "
                       "gefunden.\r\n\r\n{Fuss}")};

    const double save = medianMs([&] { SaveWorkingFile(list, path); });
    // Each load reads the file the last save run wrote, into a fresh list.
    const double load = medianMs([&] {
        FieldNotesList loaded;
        LoadWorkingFile(loaded, path);
    });
    const double compose = medianMs([&] { ComposeUploadLines(list, templates, true); });
    PreviewContext context;
    context.applicationFolder = ApplicationFolder();
    context.nickname = QStringLiteral("Kirrow");
    // Each run builds the page of the last entry and writes it to tmp.html, so the timing includes
    // the write.
    const double preview = medianMs([&] {
        const PreviewPage page = BuildPreviewPage(list, Entries - 1, templates, context);
        WritePreviewPage(dir.filePath(QStringLiteral("tmp.html")), page.lines);
    });
    // Save and load are also printed as a sum, the cost of one round trip through the working
    // file.
    std::printf(
        "%d entries: save %.1f ms, load %.1f ms (together %.1f ms); compose all upload lines %.1f ms; "
        "preview page of the last entry %.2f ms\n",
        Entries, save, load, save + load, compose, preview);
    return 0;
}
