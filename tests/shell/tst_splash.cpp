/*
 * Checks SplashScreen: its labels, colours, frameless look and size, its single-shot minimum-time
 * timer, and when it goes away. The splash closes and deletes itself only once the minimum time
 * has passed and initialization is reported done, in either order. Tests that expect it to go away
 * create it on the heap and watch a QPointer, which turns null when the object is deleted; the
 * others delete it themselves. The optional second constructor argument sets the minimum time in
 * milliseconds; with one argument, the timer is 3000.
 */
#include "shell/splash.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Long enough that it never fires during a test that must see it pending.
constexpr int neverDuringTheTest = 60000;

QTimer *MinTiming(const QWidget *splash)
{
    // Found by object name; null if no timer carries it.
    return splash->findChild<QTimer *>(QStringLiteral("minimumTimer"));
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void showsTheVersionAndInitializing()
    {
        SplashScreen splash(QStringLiteral("1.0.0.0"));
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("versionLabel"))->text(), QStringLiteral("1.0.0.0"));
        const auto *meldung = splash.findChild<QLabel *>(QStringLiteral("messageLabel"));
        QCOMPARE(meldung->text(), QStringLiteral("Initializing..."));
        QVERIFY(meldung->isVisible());
        QCOMPARE(meldung->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QVERIFY(!splash.InitializationDone());
        const auto *caption = splash.findChild<QLabel *>(QStringLiteral("captionLabel"));
        QCOMPARE(caption->text(), QStringLiteral("Wendrix"));
        QCOMPARE(caption->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(caption->font().pixelSize(), 64);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    }

    void looksLikeASplash()
    {
        SplashScreen splash(QStringLiteral("1.0.0.0"));
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Opacity is stored as a fraction, so it is scaled and rounded, for example 200/255 ≈
        // 0.784.
        QCOMPARE(qRound(splash.windowOpacity() * 255), 200);
        QCOMPARE(splash.size(), QSize(496, 298));
        const QPoint screenCentre = splash.screen()->availableGeometry().center();
        // Allows up to 2 pixels of rounding between the splash's centre and the centre of the free
        // screen area.
        QVERIFY((splash.geometry().center() - screenCentre).manhattanLength() <= 2);
    }

    void waitsThreeSecondsAtLeast()
    {
        SplashScreen splash(QStringLiteral("1.0.0.0"));
        const QTimer *timer = MinTiming(&splash);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 3000);
        QVERIFY(timer->isSingleShot());
        // Already running right after construction, before the splash is shown.
        QVERIFY(timer->isActive());
    }

    void staysBeforeTheMinimumTimeEvenWhenDone()
    {
        QPointer<SplashScreen> splash = new SplashScreen(QStringLiteral("1.0.0.0"), neverDuringTheTest);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        splash->SetInitializationDone(true);
        QVERIFY(splash->InitializationDone());
        // While the minimum time is pending, close is refused even though initialization is done.
        QVERIFY(!splash->close());
        // Handles pending events, so any deletion scheduled by the close attempt would have
        // happened before the checks.
        QTest::qWait(0);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        delete splash;
    }

    void staysAfterTheMinimumTimeUntilDone()
    {
        QPointer<SplashScreen> splash = new SplashScreen(QStringLiteral("1.0.0.0"), 20);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Waits until the 20 ms timer has fired. The !splash part keeps the check from
        // dereferencing a splash that was already deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!splash || !MinTiming(splash)->isActive(), 1000);
        QTest::qWait(0);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(!splash->close());
        // Reporting "not done" after the time is up must not let the splash go either.
        splash->SetInitializationDone(false);
        QTest::qWait(0);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        delete splash;
    }

    void closesAndGoesOnceBothHold_data()
    {
        QTest::addColumn<bool>("doneBeforeTheTime");
        QTest::newRow("done, then the time is up") << true;
        QTest::newRow("time is up, then done") << false;
    }
    void closesAndGoesOnceBothHold()
    {
        QFETCH(bool, doneBeforeTheTime);
        QPointer<SplashScreen> splash = new SplashScreen(QStringLiteral("1.0.0.0"), 50);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Covers both orders in which the two conditions can come true.
        if (doneBeforeTheTime) {
            splash->SetInitializationDone(true);
            QVERIFY(splash->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!splash || !MinTiming(splash)->isActive(), 1000);
            QVERIFY(splash);
            QVERIFY(splash->isVisible());
            splash->SetInitializationDone(true);
        }
        // Once both conditions hold, the splash deletes itself within a second, which the QPointer
        // shows by turning null.
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 1000);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
