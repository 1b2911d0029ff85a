#include "support/savefile.h"
#include "testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray bigContent(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A small file system of its own: mounting needs root, which CI and this machine have.
class TinyFileSystem
{
public:
    explicit TinyFileSystem(const QString &options)
    {
        if (geteuid() == 0)
            m_mounted = run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", m_dir.path()});
    }
    ~TinyFileSystem()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    void remountReadOnly() { QVERIFY(run(QStringLiteral("mount"), {"-o", "remount,ro", m_dir.path()})); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("GCTemp.txt");
        QCOMPARE(WriteFileAtomically(path, "erste Fassung"), QString());
        QCOMPARE(ContentOf(path), QByteArray("erste Fassung"));
        QCOMPARE(WriteFileAtomically(path, "zweite"), QString());
        QCOMPARE(ContentOf(path), QByteArray("zweite"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"GCTemp.txt"});
    }

    void fullDiskKeepsTheOldFileWhole()
    {
        TinyFileSystem disk(QStringLiteral("size=64k"));
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        const QString path = disk.path() + "/GCTemp.txt";
        const QByteArray old = bigContent(20 * 1024);
        WriteTestFile(path, old);
        QCOMPARE(WriteFileAtomically(path, bigContent(60 * 1024)),
                 QStringLiteral("Auf dem Datenträger ist nicht genug Platz."));
        QCOMPARE(ContentOf(path), old);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{"GCTemp.txt"});
    }

    // A file size limit cuts the write short the way a full disk does, without root. Below
    // Qt's write buffer the shortfall shows only when the buffer is flushed at commit.
    void shortWriteIsNoSuccess_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");
        QTest::newRow("within one buffer") << 1000 << 5000;
        QTest::newRow("beyond the buffer") << 10000 << 50000;
    }
    void shortWriteIsNoSuccess()
    {
        QFETCH(int, limit);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("GCTemp.txt");
        WriteTestFile(path, "alt");
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = rlim_t(limit);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const QString reason = WriteFileAtomically(path, bigContent(size));
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(reason, QStringLiteral("Die Datei wird zu groß."));
        QCOMPARE(ContentOf(path), QByteArray("alt"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"GCTemp.txt"});
    }

    void readOnlyFolderIsRefused()
    {
        TinyFileSystem disk(QStringLiteral("size=64k"));
        QTemporaryDir fallback;
        QString folder = fallback.path();
        QString expected = QStringLiteral("Zugriff verweigert.");
        if (disk.mounted()) {
            WriteTestFile(disk.path() + "/GCTemp.txt", "alt");
            disk.remountReadOnly();
            folder = disk.path();
            expected = QStringLiteral("Der Datenträger ist schreibgeschützt.");
        } else {
            WriteTestFile(folder + "/GCTemp.txt", "alt");
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QCOMPARE(WriteFileAtomically(folder + "/GCTemp.txt", "neu"), expected);
        QCOMPARE(ContentOf(folder + "/GCTemp.txt"), QByteArray("alt"));
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void refusesImpossiblePaths_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "ordner"
                                  << "Das ist ein Ordner, keine Datei.";
        QTest::newRow("a missing folder") << "fehlt/GCTemp.txt"
                                          << "Der Ordner existiert nicht.";
    }
    void refusesImpossiblePaths()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("ordner");
        QCOMPARE(WriteFileAtomically(dir.filePath(relativePath), "x"), reason);
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
