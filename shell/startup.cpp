#include "shell/startup.h"

#include "shell/mainwindow.h"
#include "shell/settingslocation.h"
#include "shell/settingsstore.h"
#include "shell/singleinstance.h"
#include "shell/splash.h"
#include "shell/userdialogs.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <exception>
#include <memory>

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

int RunWendrix(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Orbel"));
    QApplication::setApplicationName(QStringLiteral("Wendrix"));
    QApplication::setApplicationVersion(QStringLiteral(WENDRIX_VERSION));

    SingleInstance instance;
    if (!instance.TryToBeFirst())
        return 0;

    QPointer<TfrmSplash> splash;
    if (qEnvironmentVariable("WENDRIX_NO_SPLASH") != QLatin1String("1")) {
        splash = new TfrmSplash(QStringLiteral(WENDRIX_VERSION));
        splash->show();
        // Painted now; its minimum time keeps it on screen while the windows are made.
        QCoreApplication::processEvents();
    }

    InstallGermanTranslations(app);
    UseIconThemeFallback();
    SettingsStore settings(DefaultBaseFolder());
    settings.Load();
    {
        // The store's key exists from the first start on, so that the values written at
        // once (user name, password) are kept even before the first close.
        const auto store = OpenSettings({});
        if (!SettingsGroupExists(*store))
            settings.SaveAtClose();
    }

    std::unique_ptr<TfrmWDXMain> window;
    try {
        window = std::make_unique<TfrmWDXMain>(settings);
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
    if (splash) {
        // Without a window manager nothing keeps it above the main window.
        splash->raise();
        splash->SetInitializationDone(true);
    }
    for (const QString &error : window->LoadStartupFiles())
        UserDialogs::Tell(window.get(), UserDialogs::Kind::Error, error);

    const int exitCode = app.exec();
    delete splash;
    return exitCode;
}
