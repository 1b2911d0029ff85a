#include "records/fieldnoteslist.h"
#include "shell/mainwindow.h"

#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensAsWendrixWithAnEmptyList()
    {
        TfrmWDXMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Wendrix"));
        QCOMPARE(window.List()->Count(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
