#include "shell/singleinstance.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

namespace {

qint64 LockHolder(const QString &lockFilePath)
{
    qint64 pid = 0;
    return QLockFile(lockFilePath).getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

bool Answers(const QString &serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    return socket.waitForConnected(200);
}

// A pid that surely belongs to no process any more.
qint64 DeadPid()
{
    QProcess process;
    process.start(QStringLiteral("sh"), {"-c", "exit 0"});
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    // A fresh runtime folder per test, for this process and the programs it starts: nothing here
    // ever meets the user's own Wendrix.
    std::unique_ptr<QTemporaryDir> m_runtime;
    int m_names = 0;

    QString FreshSuffix() { return QStringLiteral("-test%1").arg(++m_names); }

    void StartWendrix(QProcess &process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WENDRIX_NO_SPLASH"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_runtime->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_runtime->filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_runtime->filePath(QStringLiteral("data")));
        // The browser engine starts after the first paint: it must never reach the real site,
        // and as root Chromium runs only without its sandbox.
        QDir().mkpath(m_runtime->filePath(QStringLiteral("config/Orbel")));
        QFile conf(m_runtime->filePath(QStringLiteral("config/Orbel/Wendrix.conf")));
        if (!conf.exists() && conf.open(QIODevice::WriteOnly))
            conf.write("[1.0]\nSiteURL=http://127.0.0.1:9/\n");
        conf.close();
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(WENDRIX_EXECUTABLE), QStringList());
    }

    // The process holds the lock and answers: it is the running instance.
    static bool BecomesTheRunningInstance(const QProcess &process, const SingleInstance &names)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (LockHolder(names.LockFilePath()) == process.processId() && Answers(names.ServerName()))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }

    void cleanup() { m_runtime.reset(); }

    void firstInstanceHoldsTheLockAndListens()
    {
        SingleInstance first(FreshSuffix());
        QVERIFY(first.TryToBeFirst());
        QVERIFY(first.LockFilePath().startsWith(m_runtime->path() + QLatin1Char('/')));
        QCOMPARE(LockHolder(first.LockFilePath()), QCoreApplication::applicationPid());
        QVERIFY(Answers(first.ServerName()));
    }

    void secondInstanceLosesAndActivatesTheFirst()
    {
        const QString suffix = FreshSuffix();
        SingleInstance first(suffix);
        SingleInstance second(suffix);
        QSignalSpy firstActivated(&first, &SingleInstance::activationRequested);
        QSignalSpy secondActivated(&second, &SingleInstance::activationRequested);
        QVERIFY(first.TryToBeFirst());
        QVERIFY(!second.TryToBeFirst());
        QTRY_COMPARE_WITH_TIMEOUT(firstActivated.count(), 1, 2000);
        QCOMPARE(secondActivated.count(), 0);
        QCOMPARE(LockHolder(first.LockFilePath()), QCoreApplication::applicationPid());
    }

    void endingTheFirstFreesTheName()
    {
        const QString suffix = FreshSuffix();
        {
            SingleInstance first(suffix);
            QVERIFY(first.TryToBeFirst());
        }
        SingleInstance next(suffix);
        QVERIFY(next.TryToBeFirst());
    }

    void otherNamesAreOtherInstances()
    {
        SingleInstance one(FreshSuffix());
        SingleInstance other(FreshSuffix());
        QVERIFY(one.TryToBeFirst());
        QVERIFY(other.TryToBeFirst());
    }

    void leftoversOfACrashDoNotBlock_data()
    {
        QTest::addColumn<bool>("deadLock");
        QTest::addColumn<bool>("leftServer");
        QTest::newRow("lock of a dead process") << true << false;
        QTest::newRow("left-over server name") << false << true;
        QTest::newRow("both") << true << true;
    }
    void leftoversOfACrashDoNotBlock()
    {
        QFETCH(bool, deadLock);
        QFETCH(bool, leftServer);
        const QString suffix = FreshSuffix();
        SingleInstance first(suffix);
        if (deadLock) {
            WriteTestFile(first.LockFilePath(), QByteArray::number(DeadPid()) + "\nwendrix\n" +
                                                    QSysInfo::machineHostName().toUtf8() + '\n' +
                                                    QSysInfo::machineUniqueId() + '\n' +
                                                    QSysInfo::bootUniqueId() + '\n');
        }
        if (leftServer)
            WriteTestFile(first.ServerName(), "left over");

        QVERIFY(first.TryToBeFirst());
        SingleInstance second(suffix);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        QVERIFY(!second.TryToBeFirst());
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 2000);
    }

    void secondProgramEndsAndTheFirstRunsOn()
    {
        const SingleInstance names;
        QProcess first;
        StartWendrix(first);
        QVERIFY(BecomesTheRunningInstance(first, names));

        QProcess second;
        StartWendrix(second);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The knock must not have ended the first one.
        QVERIFY(!first.waitForFinished(300));
        QCOMPARE(LockHolder(names.LockFilePath()), first.processId());
        first.kill();
        first.waitForFinished();
    }

    void killedProgramDoesNotBlockTheNext()
    {
        const SingleInstance names;
        QProcess crashed;
        StartWendrix(crashed);
        QVERIFY(BecomesTheRunningInstance(crashed, names));
        crashed.kill();
        QVERIFY(crashed.waitForFinished());
        QVERIFY(QFileInfo::exists(names.LockFilePath()));
        QVERIFY(QFileInfo::exists(names.ServerName()));

        QProcess next;
        StartWendrix(next);
        QVERIFY(BecomesTheRunningInstance(next, names));
        next.kill();
        next.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
