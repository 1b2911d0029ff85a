// The main window: start-up until it is on screen (without the splash), the import of
// 14,000 visits until the list is drawn, scrolling through it, and editing in it: a
// keystroke in the notes until its list row is drawn, another row until the editors show it.
//
//   xvfb-run -a bench_window     (or QT_QPA_PLATFORM=offscreen bench_window)
//
// Prints milliseconds; start-up counts from the process's start.

#include "records/fieldnoteslist.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from the kernel's own record of it.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    const double startTicks = fields.value(21).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
}

// Waits until the widget has painted once more.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    void waitForPaint()
    {
        m_painted = false;
        QElapsedTimer patience;
        patience.start();
        while (!m_painted && patience.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!m_painted)
            std::fprintf(stderr, "no paint within 10 s\n");
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

QByteArray deviceFile(int visits)
{
    QString text;
    QDateTime moment(QDate(2012, 3, 1), QTime(9, 0), Qt::UTC);
    for (int k = 0; k < visits; ++k) {
        text += QStringLiteral("GC%1,%2Z,%3,\"%4\"\r\n")
                    .arg(QString::number(0x10000 + k * 7, 36).toUpper(), moment.toString(u"yyyy-MM-ddThh:mm"),
                         k % 4 == 3 ? QStringLiteral("Didn't find it") : QStringLiteral("Found it"),
                         k % 2 ? QStringLiteral("Dose gut versteckt, TFTC") : QString());
        moment = moment.addSecs(60 * 97);
    }
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return utf16.encode(text);
}

} // namespace

int main(int argc, char *argv[])
{
    // Chromium starts its sandbox only for a normal user.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    LocalTime::setUserZone(QTimeZone("Europe/Berlin"));

    SettingsStore settings(dir.path(), {dir.filePath(QStringLiteral("Wendrix.ini"))});
    settings.Load();
    // The browser engine starts after the first paint; it must never reach the real site.
    settings.SetText(Setting::SiteURL, QStringLiteral("http://127.0.0.1:9/"));
    MainWindow window(settings);
    window.LoadStartupFiles();
    PaintWatch shown(&window);
    window.show();
    shown.waitForPaint();
    const double startup = msSinceProcessStart();

    // The browser engine starts once the window is drawn. For three seconds from then, the
    // longest the window does not answer: the largest gap between turns of its event loop.
    double longestStall = 0;
    {
        QElapsedTimer watch;
        watch.start();
        qint64 last = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = watch.nsecsElapsed();
            longestStall = std::max(longestStall, (now - last) / 1e6);
            last = now;
        });
        tick.start();
        while (watch.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    const QString path = dir.filePath(QStringLiteral("geocache_visits.txt"));
    {
        QFile file(path);
        const QByteArray bytes = deviceFile(14000);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    QTableView *view = window.ListView();
    PaintWatch drawn(view->viewport());
    QElapsedTimer timer;
    {
        UserDialogs::Script script;
        script.ChooseFile(path);
        timer.start();
        window.importVisitsFile();
        drawn.waitForPaint();
    }
    const double import = timer.nsecsElapsed() / 1e6;
    if (window.List()->Count() != 14000)
        return 1;

    // While the browser engine starts beside it: a keystroke in the notes every 25 ms for
    // three seconds, each until its list row is drawn.
    auto *notes = window.findChild<QPlainTextEdit *>(QStringLiteral("notesEditor"));
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    double slowestEarlyKey = 0;
    int earlyKeys = 0;
    QElapsedTimer early;
    early.start();
    while (early.elapsed() < 3000) {
        QElapsedTimer step;
        step.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(notes, &press);
        drawn.waitForPaint();
        slowestEarlyKey = std::max(slowestEarlyKey, step.nsecsElapsed() / 1e6);
        ++earlyKeys;
        while (step.elapsed() < 25)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // A page down at a time through the whole list, each step drawn.
    QScrollBar *bar = view->verticalScrollBar();
    int steps = 0;
    double slowest = 0;
    timer.restart();
    for (int value = bar->pageStep(); value <= bar->maximum(); value += bar->pageStep(), ++steps) {
        QElapsedTimer step;
        step.start();
        bar->setValue(value);
        drawn.waitForPaint();
        slowest = std::max(slowest, step.nsecsElapsed() / 1e6);
    }
    const double scrolling = timer.nsecsElapsed() / 1e6;

    // Typing into the notes of an entry in the middle of the list, its row on screen.
    const int middle = 7000;
    view->scrollTo(view->model()->index(middle, 0));
    auto selectRow = [&](int row) {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    selectRow(middle);
    drawn.waitForPaint();
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    constexpr int keystrokes = 200;
    double slowestKey = 0;
    timer.restart();
    for (int k = 0; k < keystrokes; ++k) {
        QElapsedTimer step;
        step.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(notes, &press);
        drawn.waitForPaint();
        slowestKey = std::max(slowestKey, step.nsecsElapsed() / 1e6);
    }
    const double typing = timer.nsecsElapsed() / 1e6;
    if (!window.List()->Entry(middle).notes().endsWith(QLatin1String("aaaa")))
        return 1;

    // Selecting the next row until header, notes and footer show its entry.
    constexpr int selections = 200;
    double slowestSelection = 0;
    timer.restart();
    for (int k = 1; k <= selections; ++k) {
        QElapsedTimer step;
        step.start();
        selectRow(middle + k);
        slowestSelection = std::max(slowestSelection, step.nsecsElapsed() / 1e6);
    }
    const double selecting = timer.nsecsElapsed() / 1e6;
    if (window.findChild<QLineEdit *>(QStringLiteral("cacheCodeEdit"))->text() !=
        window.List()->Entry(middle + selections).cacheCode())
        return 1;

    std::printf("start-up until the window is drawn: %.0f ms from the process's start\n", startup);
    std::printf("longest the window did not answer in the 3 s after it was drawn: %.0f ms\n", longestStall);
    std::printf("import of 14,000 visits until the list is drawn: %.1f ms\n", import);
    std::printf(
        "keystrokes while the browser engine starts: %d in 3 s, slowest until its row is drawn %.1f ms\n",
        earlyKeys, slowestEarlyKey);
    std::printf("scrolling: %d pages, %.2f ms a page on average, slowest %.2f ms\n", steps, scrolling / steps,
                slowest);
    std::printf("keystroke in the notes until the list row is drawn: %.3f ms on average, slowest %.3f ms\n",
                typing / keystrokes, slowestKey);
    std::printf("another row selected until the editors show it: %.3f ms on average, slowest %.3f ms\n",
                selecting / selections, slowestSelection);
    return 0;
}
