// The log preview in the real browser engine: from the rebuild (composing the page, writing
// "tmp.html", navigating) until the engine reports the page loaded, for a real-shaped log
// with markup, smilies and a long text; and the peak memory of the program with its
// engine processes once the preview shows.
//
//   xvfb-run -a bench_preview
//
// Prints milliseconds and mebibytes.

#include "compose/templates.h"
#include "records/fieldnoteslist.h"
#include "records/visitsfile.h"
#include "settings/keyring.h"
#include "settings/passwordkeeper.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "site/webarea.h"
#include "site/webenginebrowser.h"
#include "support/applicationfolder.h"
#include "timezones/localtime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The high-water mark of resident memory of a process, in KiB; 0 when it is gone.
long peakKiB(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// This process and every process below it (the engine's helpers).
long familyPeakKiB()
{
    QHash<QString, QString> parentOf;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The name in parentheses may hold spaces; the parent follows the state after it.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        parentOf.insert(pid, QString::fromLatin1(rest.value(1)));
    }
    const QString self = QString::number(getpid());
    long total = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        for (QString p = it.key(); !p.isEmpty() && p != QLatin1String("0"); p = parentOf.value(p)) {
            if (p == self) {
                total += peakKiB(it.key());
                break;
            }
        }
    }
    return total;
}

} // namespace

int main(int argc, char *argv[])
{
    // Chromium starts its sandbox only for a normal user.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
    const QString appFolder = ApplicationFolder();

    SettingsStore settings(dir.path(), {dir.filePath(QStringLiteral("Wendrix.ini"))});
    settings.Load();
    // The start page must never reach the real site.
    settings.SetText(Setting::SiteURL, QStringLiteral("http://127.0.0.1:9/"));
    settings.SetText(Setting::Nickname, QStringLiteral("Kirrow"));

    // A batch of an evening: ten visits, each with a log of some length, markup and smilies.
    const QString path = dir.filePath(QStringLiteral("geocache_visits.txt"));
    {
        QString text;
        for (int k = 0; k < 10; ++k) {
            QString notes = QStringLiteral("Heute mit [b]Kirrow-Junior[/b] unterwegs [:)] ");
            for (int s = 0; s < 12; ++s)
                notes += QStringLiteral("Der Weg führte am Bach entlang, die Dose lag gut versteckt unter "
                                        "Wurzeln, das Logbuch war trocken [;)]. ");
            text +=
                QStringLiteral("GC%1,2016-09-25T%2:15Z,%3,\"%4\"\r\n")
                    .arg(QString::number(0x5A000 + k * 13, 36).toUpper())
                    .arg(9 + k, 2, 10, QLatin1Char('0'))
                    .arg(k % 4 == 3 ? QStringLiteral("Didn't find it") : QStringLiteral("Found it"), notes);
        }
        QFile file(path);
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = utf16.encode(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    FieldNotesList list;
    if (!ImportVisitsFile(list, path).error.isEmpty() || list.Count() != 10)
        return 1;
    const TemplateTexts templates{LoadTemplateAtStartup(TemplateKind::Found, QString(), appFolder).text,
                                  LoadTemplateAtStartup(TemplateKind::NotFound, QString(), appFolder).text};

    PasswordKeeper password(settings, nullptr);
    WebArea area(settings, password, appFolder);
    area.resize(900, 700);
    area.show();
    area.Start();
    auto *browser = qobject_cast<WebEngineBrowser *>(area.CurrentBrowser());
    if (!browser)
        return 1;

    auto showAndWait = [&](int index) {
        bool loaded = false;
        QWebEnginePage *page = nullptr;
        QMetaObject::Connection done;
        QElapsedTimer timer;
        timer.start();
        area.ShowPreview(list, index, templates);
        page = browser->CurrentPage();
        done = QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
        while (!loaded && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QObject::disconnect(done);
        if (!loaded || !page->url().toLocalFile().endsWith(QLatin1String("tmp.html")))
            std::fprintf(stderr, "the preview did not load within 20 s\n");
        return timer.nsecsElapsed() / 1e6;
    };

    const double first = showAndWait(0);
    constexpr int rounds = 50;
    QList<double> times;
    for (int k = 1; k <= rounds; ++k)
        times << showAndWait(k % list.Count());
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;

    std::printf("first preview (engine just started) until loaded: %.1f ms\n", first);
    std::printf(
        "preview rebuild until loaded: %.1f ms on average, median %.1f ms, slowest %.1f ms (%d rounds)\n",
        sum / rounds, times[rounds / 2], times.last(), rounds);
    std::printf(
        "peak memory with the preview shown: %.0f MiB (program %.0f MiB, engine processes %.0f MiB)\n",
        familyPeakKiB() / 1024.0, peakKiB(QString::number(getpid())) / 1024.0,
        (familyPeakKiB() - peakKiB(QString::number(getpid()))) / 1024.0);
    return 0;
}
