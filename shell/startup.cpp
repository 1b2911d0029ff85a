#include "shell/startup.h"

#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/handedfiles.h"
#include "shell/mainwindow.h"
#include "shell/singleinstance.h"
#include "shell/splash.h"
#include "support/programname.h"
#include "support/terminationsignals.h"
#include "ui/mappedreport.h"
#include "ui/userdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <exception>
#include <memory>

StartArguments ParseStartArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("DATEI"), QString());
    const bool understood = parser.parse(arguments);
    StartArguments result;
    if (parser.isSet(help)) {
        result.request = StartArguments::Request::Help;
    } else if (parser.isSet(version)) {
        result.request = StartArguments::Request::Version;
    } else if (!understood || parser.positionalArguments().size() > 1) {
        result.request = StartArguments::Request::WrongUse;
    } else if (!parser.positionalArguments().isEmpty()) {
        result.file = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    }
    return result;
}

QString StartUsage()
{
    return QStringLiteral(
        "Aufruf:\n"
        "  wendrix [DATEI]\n"
        "      Startet Wendrix. DATEI wird geöffnet: eine Arbeitsdatei wie mit \"Öffnen\", eine\n"
        "      geocache_visits.txt oder jede andere Datei wie mit \"Import GC_visits\".\n"
        "      Läuft Wendrix schon, kommt sein Fenster nach vorn und öffnet DATEI.\n"
        "  wendrix --version\n"
        "      Zeigt die Version.\n"
        "  wendrix --help\n"
        "      Zeigt diese Hilfe.\n");
}

namespace {

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The exit code for a request that needs no window; nothing for Run.
std::optional<int> Answer(const StartArguments &arguments)
{
    switch (arguments.request) {
    case StartArguments::Request::Version:
        Print(stdout, QStringLiteral("Wendrix " WENDRIX_VERSION "\n"));
        return 0;
    case StartArguments::Request::Help:
        Print(stdout, StartUsage());
        return 0;
    case StartArguments::Request::WrongUse:
        Print(stderr, StartUsage());
        return 2;
    case StartArguments::Request::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> AnswerWithoutWindow(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartArguments parsed = ParseStartArguments(arguments);
    // Wrong use is judged later: Qt's own options (-platform, -style) are still on the line here.
    if (parsed.request == StartArguments::Request::WrongUse)
        return std::nullopt;
    return Answer(parsed);
}

void InstallGermanTranslations(QApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_de", "qt_de"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QLatin1String(name), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void UseIconThemeFallback()
{
    const QString theme = QStringLiteral("breeze");
    // Without a desktop (an offscreen or bare X session) Qt looks in no system folder at all.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList systemFolders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &folder : systemFolders) {
        if (!paths.contains(folder))
            paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(theme);
}

void EndRunOnSessionEnd(TerminationSignals &endings, std::function<MainWindow *()> window,
                        std::function<void()> endLoop)
{
    QObject::connect(&endings, &TerminationSignals::received, &endings, [window, endLoop] {
        if (MainWindow *w = window())
            w->EndSession();
        endLoop();
    });
}

int RunWendrix(QApplication &app)
{
    NameTheProgram();

    const StartArguments arguments = ParseStartArguments(QCoreApplication::arguments());
    if (const std::optional<int> exitCode = Answer(arguments))
        return *exitCode;

    // From here on a logout ends the run in order; the window joins in once it exists.
    std::unique_ptr<MainWindow> window;
    TerminationSignals sessionEnd;
    EndRunOnSessionEnd(sessionEnd, [&window] { return window.get(); });

    SingleInstance instance;
    if (!instance.TryToBeFirst(arguments.file))
        return 0;

    QPointer<SplashScreen> splash;
    if (qEnvironmentVariable("WENDRIX_NO_SPLASH") != QLatin1String("1")) {
        splash = new SplashScreen(QStringLiteral(WENDRIX_VERSION));
        splash->show();
        // Painted now; its minimum time keeps it on screen while the windows are made.
        QCoreApplication::processEvents();
    }

    InstallGermanTranslations(app);
    UseIconThemeFallback();
    // Ties the windows to the installed menu entry and its icon; in the build tree there is none.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.wendrix.Wendrix"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.wendrix.Wendrix")));
    SettingsStore settings(DefaultBaseFolder());
    settings.Load();
    {
        // The store's key exists from the first start on, so that the values written at
        // once (user name, password) are kept even before the first close.
        const auto store = OpenSettings({});
        if (!SettingsGroupExists(*store))
            settings.SaveAtClose();
    }

    try {
        window = std::make_unique<MainWindow>(settings);
    } catch (const std::exception &error) {
        if (splash) {
            splash->SetInitializationDone(true);
            // It stays on top for its minimum time otherwise and would hide the message.
            delete splash;
        }
        QMessageBox::critical(nullptr, QStringLiteral("Wendrix"), QString::fromLocal8Bit(error.what()));
        return 1;
    }

    QObject::connect(&instance, &SingleInstance::activationRequested, window.get(), [w = window.get()] {
        w->showNormal();
        w->raise();
        w->activateWindow();
    });
    window->show();
    MappedReport::WatchIfAsked(window->windowHandle());
    if (splash) {
        // Without a window manager nothing keeps it above the main window.
        splash->raise();
        splash->SetInitializationDone(true);
    }
    // Templates and text blocks are read once the first frame is drawn, which needs neither;
    // a file that cannot be read is told before anything else is asked.
    bool startupFilesRead = false;
    QObject::connect(
        window.get(), &MainWindow::firstFrameDrawn, window.get(),
        [&startupFilesRead, w = window.get()] {
            for (const QString &error : w->LoadStartupFiles())
                UserDialogs::Tell(w, UserDialogs::Kind::Error, error);
            startupFilesRead = true;
        },
        Qt::SingleShotConnection);

    // The offer of unsaved work from the last run waits until the window is on screen and the
    // splash gone: shown earlier, the window mapped after it would cover it. Files handed in
    // wait for the answer, so they join the restored list.
    const auto wayBlocked = [&splash, &startupFilesRead, w = window.get()] {
        return !startupFilesRead || QApplication::activeModalWidget() != nullptr ||
               (splash && splash->isVisible()) || !w->windowHandle() || !w->windowHandle()->isExposed();
    };
    bool recoveryOffered = false;
    QTimer recoveryOffer;
    recoveryOffer.setInterval(HandedFiles::RetryMilliseconds);
    QObject::connect(&recoveryOffer, &QTimer::timeout, window.get(), [&, w = window.get()] {
        if (wayBlocked())
            return;
        recoveryOffer.stop();
        recoveryOffered = true;
        w->OfferRecovery();
    });
    recoveryOffer.start();

    // Opened from the event loop, after the splash and whatever modal dialog is open.
    HandedFiles handedFiles([w = window.get()](const QString &path) { w->OpenFileFromOutside(path); },
                            [&] { return !recoveryOffered || wayBlocked(); });
    QObject::connect(&instance, &SingleInstance::fileOpenRequested, &handedFiles, &HandedFiles::Add);
    if (!arguments.file.isEmpty())
        handedFiles.Add(arguments.file);

    const int exitCode = app.exec();
    delete splash;
    return exitCode;
}
