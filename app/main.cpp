#include "shell/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbel"));
    QApplication::setApplicationName(QStringLiteral("Wendrix"));
    QApplication::setApplicationVersion(QStringLiteral(WENDRIX_VERSION));

    TfrmWDXMain window;
    window.show();
    return app.exec();
}
