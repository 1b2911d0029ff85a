#include "shell/startup.h"

#include "shell/mainwindow.h"
#include "shell/singleinstance.h"
#include "shell/splash.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>
#include <memory>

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

    std::unique_ptr<TfrmWDXMain> window;
    try {
        window = std::make_unique<TfrmWDXMain>();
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
    if (splash)
        splash->SetInitializationDone(true);

    const int exitCode = app.exec();
    delete splash;
    return exitCode;
}
