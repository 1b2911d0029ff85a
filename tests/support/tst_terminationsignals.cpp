// A logout's SIGTERM and a closed terminal's SIGHUP reach the event loop as a Qt signal.

#include "support/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalsArriveOnTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalsArriveOnTheEventLoop()
    {
        QFETCH(int, signalNumber);
        TerminationSignals endings;
        QSignalSpy received(&endings, &TerminationSignals::received);
        QCOMPARE(std::raise(signalNumber), 0);
        QVERIFY(received.wait(5000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toInt(), signalNumber);
    }

    // A signal can arrive between a failing call and the look at its errno. The handler's own
    // write fails too once its socket is full, which the event loop does not empty here.
    void handlerKeepsErrno()
    {
        TerminationSignals endings;
        for (int i = 0; i < 100000; ++i) {
            errno = EILSEQ;
            const int raised = std::raise(SIGTERM);
            const int after = errno;
            QCOMPARE(raised, 0);
            QCOMPARE(after, EILSEQ);
        }
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
