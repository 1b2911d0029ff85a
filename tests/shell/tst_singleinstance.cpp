/*
 * Tests a single-instance guard built from a lock file and a local socket in the user's runtime
 * folder, both within this process and through started program processes. init gives each test a
 * fresh temporary runtime folder. It exports that folder as XDG_RUNTIME_DIR to this process and to
 * every program the test starts. FreshSuffix gives each test its own name, so SingleInstance
 * objects from different tests never collide. In-process tests pair two SingleInstance objects
 * with one suffix and check who wins TryToBeFirst, which signals the winner emits and which files
 * remain. Program tests wait until a started program holds the lock and answers, then end or kill
 * it and check the lock.
 */
#include "plantedlinks.h"
#include "shell/singleinstance.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

// Reads the pid recorded in the lock file through QLockFile::getLockInfo without taking the lock.
// It gives 0 when the file is missing or unreadable, so a comparison with a real pid then fails.
qint64 LockHolder(const QString &lockFilePath)
{
    qint64 pid = 0;
    return QLockFile(lockFilePath).getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

// True only when a listener accepts within 200 ms, so a socket file left behind with nobody
// listening counts as not answering.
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
    // Waiting for the child reaps it, so the returned pid names no running child of this process;
    // a lock written with it looks stale.
    process.waitForFinished();
    return pid;
}

// Everything named like the lock or the socket below folder.
QStringList InstanceFilesIn(const QString &folder)
{
    // QDir::System is needed so socket files are listed, and Hidden so dot files are listed as
    // well.
    return QDir(folder).entryList({QStringLiteral("WendrixMutex*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden);
}

// A process of user nobody that listens at path, as a listener another user left there would:
// bound while still root, then the rights given up before listening, which is whose
// listener it is. Exits 0 when, within seconds, no byte has reached it.
pid_t ListenAsAnotherUser(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The parent gets the child's pid (or -1, which the caller rejects with listener > 0) and
    // returns at once. The child leaves only through _exit, so it never returns into the test
    // framework.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    // The order matters: bind happens while still root, so the socket file can be made. The group
    // is dropped before the user, because after setresuid away from root setresgid would be
    // refused. Any failure exits 2, which the caller's check for 0 rejects.
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::setresgid(Planted::OtherUser, Planted::OtherUser, Planted::OtherUser) != 0 ||
        ::setresuid(Planted::OtherUser, Planted::OtherUser, Planted::OtherUser) != 0 ||
        ::listen(server, 4) != 0)
        ::_exit(2);
    pollfd waiting = {server, POLLIN, 0};
    // No connection within 10 s means nothing was sent at all, which counts as success.
    if (::poll(&waiting, 1, 10000) != 1)
        ::_exit(0);
    const int connection = ::accept(server, nullptr, nullptr);
    pollfd reading = {connection, POLLIN, 0};
    char byte = 0;
    // After accepting, it waits up to 3 s for one byte. Reading even one byte gives exit 1 and
    // fails the caller's WEXITSTATUS check.
    const bool heard = ::poll(&reading, 1, 3000) == 1 && ::read(connection, &byte, 1) == 1;
    ::_exit(heard ? 1 : 0);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    // A fresh runtime folder per test, for this process and the programs it starts: nothing here
    // ever meets the user's own Wendrix.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Counter behind FreshSuffix, never reset between tests, so the suffixes run -test1, -test2
    // and on across the whole run.
    int m_names = 0;

    QString FreshSuffix() { return QStringLiteral("-test%1").arg(++m_names); }

    // Starts the program with its config, cache and data folders under the per-test runtime
    // folder, so it never reads or writes the user's own files. Its output stays readable through
    // QProcess while its errors go to the test's output.
    void StartWendrix(QProcess &process, const QStringList &arguments = {}, const QString &folder = {}) const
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
        // The config is written only when missing, so a second start in the same test does not
        // overwrite what the first program stored.
        if (!conf.exists() && conf.open(QIODevice::WriteOnly))
            conf.write("[1.0]\nSiteURL=http://127.0.0.1:9/\n");
        conf.close();
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // An empty folder keeps the inherited working directory; a given one lets a relative file
        // argument resolve inside it.
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        process.start(QStringLiteral(WENDRIX_EXECUTABLE), arguments);
    }

    // The process holds the lock and answers: it is the running instance.
    static bool BecomesTheRunningInstance(const QProcess &process, const SingleInstance &names)
    {
        // Polls every 20 ms for up to 10 s, but stops early once the process has exited, so a
        // program that dies at start fails fast. Both checks are needed: the lock can be held
        // before the server listens.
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
        // The variable is set in this process too, so SingleInstance objects made directly by a
        // test put their files inside the fresh folder.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }

    // Resetting removes the temporary folder with any lock or socket files a test left.
    void cleanup() { m_runtime.reset(); }

    void firstInstanceHoldsTheLockAndListens()
    {
        SingleInstance first(FreshSuffix());
        QVERIFY(first.TryToBeFirst());
        // The lock must sit directly inside the runtime folder, not in some folder below it.
        QVERIFY(first.LockFilePath().startsWith(m_runtime->path() + QLatin1Char('/')));
        QCOMPARE(LockHolder(first.LockFilePath()), QCoreApplication::applicationPid());
        QVERIFY(Answers(first.ServerName()));
    }

    // Only a runtime folder of the user's alone holds the lock and the socket: in one that
    // another user made or may enter, a start would hand its file to whoever listens there.
    // Without one, each start runs on its own and leaves nothing anywhere.
    void withoutAPrivateRuntimeFolderEachStartRunsOnItsOwn_data()
    {
        QTest::addColumn<bool>("runtimeSet");    // XDG_RUNTIME_DIR
        QTest::addColumn<bool>("othersFolders"); // else the user's, open to others
        QTest::newRow("runtime folder open to others") << true << false;
        QTest::newRow("runtime folder of another user") << true << true;
        QTest::newRow("no runtime folder, the fallback open to others") << false << false;
        QTest::newRow("no runtime folder, the fallback another user's") << false << true;
    }
    void withoutAPrivateRuntimeFolderEachStartRunsOnItsOwn()
    {
        QFETCH(bool, runtimeSet);
        QFETCH(bool, othersFolders);
        if (othersFolders && !Planted::CanActAsAnotherUser())
            QSKIP("a folder of another user can only be made by root");
        // Qt falls back to "runtime-USER" in the temporary folder, when the runtime folder is
        // missing or not fit; both are set up the same way here.
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        // TMPDIR points at a private folder, so the fallback folder Qt would pick lies where the
        // test can set its owner and rights.
        QTemporaryDir shared;
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        const passwd *user = ::getpwuid(::geteuid());
        QVERIFY(user);
        const QString fallback =
            shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
        QVERIFY(QDir().mkpath(fallback));
        const QString runtime = m_runtime->path();
        if (!runtimeSet)
            qunsetenv("XDG_RUNTIME_DIR");
        for (const QString &folder : {runtime, fallback}) {
            // With 0755 others may enter the folder; with 0700 plus a new owner it is no longer
            // the user's. For example, the row "runtime folder of another user" sets 0700 on both
            // folders and gives both to the other user.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), othersFolders ? 0700 : 0755) == 0);
            if (othersFolders)
                QVERIFY(Planted::GiveToAnotherUser(folder));
        }

        const QString suffix = FreshSuffix();
        SingleInstance first(suffix);
        SingleInstance second(suffix);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        // Both starts must run on their own, and the second may not hand its file path to the
        // first.
        const bool firstRuns = first.TryToBeFirst();
        const bool secondRuns = second.TryToBeFirst(QStringLiteral("/home/cacher/GCTemp.txt"));
        // Gives any stray message time to reach the first before counting activations.
        QTest::qWait(200);
        // The environment is restored before the checks, because a failing QVERIFY returns at once
        // and would leave TMPDIR and XDG_RUNTIME_DIR changed for later tests.
        qputenv("TMPDIR", oldTemporary);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        QVERIFY(firstRuns);
        QVERIFY(secondRuns);
        QCOMPARE(activated.count(), 0);
        // An empty lock path shows no lock location was chosen at all.
        QCOMPARE(first.LockFilePath(), QString());
        QCOMPARE(InstanceFilesIn(runtime), QStringList());
        QCOMPARE(InstanceFilesIn(fallback), QStringList());
        QCOMPARE(InstanceFilesIn(shared.path()), QStringList());
        QCOMPARE(InstanceFilesIn(QDir::tempPath()), QStringList());
    }

    // A listener of another user at the socket's name gets nothing, not even "activate".
    void aListenerOfAnotherUserGetsNothing()
    {
        if (!Planted::CanActAsAnotherUser())
            QSKIP("a listener of another user can only be made by root");
        const QString suffix = FreshSuffix();
        SingleInstance second(suffix);
        // The lock held, as by a running first instance.
        QLockFile held(second.LockFilePath());
        // tryLock(0) takes the lock without waiting, so the second sees an instance already
        // running and must decide whether to talk to it.
        QVERIFY(held.tryLock(0));
        const pid_t listener = ListenAsAnotherUser(second.ServerName());
        QVERIFY(listener > 0);
        // Waits until the child has bound, which creates the socket file.
        QTRY_VERIFY(QFileInfo::exists(second.ServerName()));
        QTest::qWait(100); // listening now
        QVERIFY2(second.TryToBeFirst(QStringLiteral("/home/cacher/GCTemp.txt")), "runs on its own");
        int status = -1;
        // Blocks until the listener exits, at most about 13 s. Exit 0 proves no byte of the
        // second's message reached it.
        QCOMPARE(::waitpid(listener, &status, 0), listener);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void secondInstanceLosesAndActivatesTheFirst()
    {
        const QString suffix = FreshSuffix();
        SingleInstance first(suffix);
        SingleInstance second(suffix);
        QSignalSpy firstActivated(&first, &SingleInstance::activationRequested);
        QSignalSpy secondActivated(&second, &SingleInstance::activationRequested);
        QSignalSpy fileRequested(&first, &SingleInstance::fileOpenRequested);
        QVERIFY(first.TryToBeFirst());
        // The loser's message is handled in the first's event loop, which
        // QTRY_COMPARE_WITH_TIMEOUT keeps running while it waits.
        QVERIFY(!second.TryToBeFirst());
        QTRY_COMPARE_WITH_TIMEOUT(firstActivated.count(), 1, 2000);
        QCOMPARE(secondActivated.count(), 0);
        QCOMPARE(fileRequested.count(), 0);
        // Losing must leave the lock with this process, which the first belongs to.
        QCOMPARE(LockHolder(first.LockFilePath()), QCoreApplication::applicationPid());
    }

    void secondInstanceHandsOverTheAbsolutePath_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("received");
        // The relative path is resolved against this process's current directory, since the second
        // sends only absolute paths.
        QTest::newRow("relative") << "Garmin/geocache_visits.txt"
                                  << QDir::currentPath() + "/Garmin/geocache_visits.txt";
        QTest::newRow("spaces and umlauts") << "/home/jö/Meine Dateien/Fundstücke.txt"
                                            << "/home/jö/Meine Dateien/Fundstücke.txt";
        // Messages end at a line break, yet a path containing one must still arrive whole and
        // unchanged.
        QTest::newRow("line break and percent") << "/tmp/a\nb 100%.txt"
                                                << "/tmp/a\nb 100%.txt";
    }
    void secondInstanceHandsOverTheAbsolutePath()
    {
        QFETCH(QString, given);
        QFETCH(QString, received);
        const QString suffix = FreshSuffix();
        SingleInstance first(suffix);
        SingleInstance second(suffix);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        QSignalSpy fileRequested(&first, &SingleInstance::fileOpenRequested);
        QVERIFY(first.TryToBeFirst());
        QVERIFY(!second.TryToBeFirst(given));
        QTRY_COMPARE_WITH_TIMEOUT(fileRequested.count(), 1, 2000);
        QCOMPARE(fileRequested[0][0].toString(), received);
        // Handing over a file also brings exactly one activation.
        QCOMPARE(activated.count(), 1);
    }

    // Only whole lines of the second start's own messages count.
    void otherMessagesRequestNothing_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("relative path") << QByteArray("open GCTemp.txt\n");
        QTest::newRow("empty path") << QByteArray("open \n");
        QTest::newRow("line cut short") << QByteArray("open /tmp/GCTemp.txt");
        QTest::newRow("unknown") << QByteArray("schliessen\n");
    }
    void otherMessagesRequestNothing()
    {
        QFETCH(QByteArray, message);
        SingleInstance first(FreshSuffix());
        QVERIFY(first.TryToBeFirst());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        QSignalSpy fileRequested(&first, &SingleInstance::fileOpenRequested);
        QLocalSocket socket;
        socket.connectToServer(first.ServerName());
        QVERIFY(socket.waitForConnected(1000));
        // After a complete line, an "activate" line is appended. Its activation arriving proves
        // the earlier line was read and ignored, not merely still waiting.
        if (message.endsWith('\n')) {
            // The knock after the message arrives: the message was read and passed over.
            socket.write(message + "activate\n");
            QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 2000);
        } else {
            // A line without its ending offers nothing to follow it, so the test writes,
            // disconnects and waits 200 ms before checking.
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            QTest::qWait(200);
        }
        QCOMPARE(fileRequested.count(), 0);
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
        // Different suffixes give different lock and server names, so both objects win.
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
            // Writes a lock file holding a dead pid, a name, the host name, the machine id and the
            // boot id, one per line. The lock thus looks like one from this machine whose holder
            // has died.
            WriteTestFile(first.LockFilePath(), QByteArray::number(DeadPid()) + "\nwendrix\n" +
                                                    QSysInfo::machineHostName().toUtf8() + '\n' +
                                                    QSysInfo::machineUniqueId() + '\n' +
                                                    QSysInfo::bootUniqueId() + '\n');
        }
        // A plain file at the server name, not a socket, must not stop the first from listening.
        if (leftServer)
            WriteTestFile(first.ServerName(), "left over");

        QVERIFY(first.TryToBeFirst());
        SingleInstance second(suffix);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        // The first must answer after taking over the leftovers: the second loses and the first
        // gets its knock.
        QVERIFY(!second.TryToBeFirst());
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 2000);
    }

    // A logout sends SIGTERM: the program ends as "Beenden" does, writes its settings and
    // frees its place for the next start.
    void aLogoutEndsTheRunCleanly()
    {
        // A default SingleInstance only supplies the lock path and server name the started program
        // is checked against.
        const SingleInstance names;
        QProcess first;
        StartWendrix(first);
        QVERIFY(BecomesTheRunningInstance(first, names));
        const qint64 pid = first.processId();
        // QProcess::terminate sends SIGTERM, as a logout does.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QSettings stored(m_runtime->filePath(QStringLiteral("config/Orbel/Wendrix.conf")),
                         QSettings::IniFormat);
        // The stored height shows the program wrote its settings on the way out.
        QCOMPARE(stored.value(QStringLiteral("1.0/Height")).toInt(), 611);
        // The lock no longer names the ended process, so the next start is free.
        QVERIFY(LockHolder(names.LockFilePath()) != pid);
    }

    void secondProgramEndsAndTheFirstRunsOn()
    {
        const SingleInstance names;
        QProcess first;
        StartWendrix(first);
        QVERIFY(BecomesTheRunningInstance(first, names));

        QProcess second;
        StartWendrix(second);
        // The second must end by itself within 5 s with exit code 0 after knocking at the first.
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The knock must not have ended the first one.
        QVERIFY(!first.waitForFinished(300));
        // The first still holds the lock after the second has gone.
        QCOMPARE(LockHolder(names.LockFilePath()), first.processId());
        first.kill();
        first.waitForFinished();
    }

    void secondProgramWithAFileHandsItToTheFirst()
    {
        const SingleInstance names;
        const QString folder = m_runtime->filePath(QStringLiteral("Arbeit"));
        QVERIFY(QDir().mkpath(folder));
        // The file's bytes are written as given; WriteTestFile returns the absolute path, which is
        // later looked for in the settings.
        const QString working =
            WriteTestFile(QDir(folder).filePath(QStringLiteral("GCTemp_a.txt")),
                          "\x02"
                          "77\x03\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02\x03\x02\x03"
                          "1\r\n");
        QProcess first;
        StartWendrix(first);
        QVERIFY(BecomesTheRunningInstance(first, names));

        QProcess second;
        // The second gets only a relative name and runs in the folder that holds the file, so it
        // must turn the name into that absolute path.
        StartWendrix(second, {QStringLiteral("GCTemp_a.txt")}, folder);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // Opened by the first: an opened working file heads its recent files. Generous: under
        // the sanitizers the first is still starting its browser engine.
        const QString settings = m_runtime->filePath(QStringLiteral("config/Orbel/Wendrix.conf"));
        // The absolute path showing up in the first's settings file proves the first opened the
        // file.
        QTRY_VERIFY_WITH_TIMEOUT(ContentOf(settings).contains(working.toUtf8()), 60000);
        QVERIFY(first.state() == QProcess::Running);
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
        // Killing leaves both the lock file and the socket file on disk, as a real crash would, so
        // the next start meets real leftovers.
        QVERIFY(QFileInfo::exists(names.LockFilePath()));
        QVERIFY(QFileInfo::exists(names.ServerName()));

        QProcess next;
        StartWendrix(next);
        QVERIFY(BecomesTheRunningInstance(next, names));
        next.kill();
        next.waitForFinished();
    }
};

// Runs the tests with a QCoreApplication, whose event loop qWait and the QTRY macros keep turning
// so socket signals get delivered.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
