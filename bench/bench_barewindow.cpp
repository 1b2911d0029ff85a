// The yardstick of the start-up benchmark: the least a window of this size can cost with the
// same Qt libraries and the browser engine's set-up, a main window with a table and nothing
// of Wendrix. Started by bench_startup; reports like the program itself.

#include "ui/mappedreport.h"

#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char *argv[])
{
    // As the browser engine wants it, before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QMainWindow window;
    QStandardItemModel model(0, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("GCNummer"), QStringLiteral("Datum"),
                                     QStringLiteral("Zeit"), QStringLiteral("Typ"),
                                     QStringLiteral("Individuelle Notes")});
    auto *table = new QTableView;
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(891, 611);
    window.show();
    MappedReport::WatchIfAsked(window.windowHandle());
    return app.exec();
}
