/*
 * Tests WriteFileAtomically and its helpers NameIsTaken and LinkDestination. Each test prepares a
 * case in a temporary folder, or on a small tmpfs mounted when running as root. It then writes,
 * and checks the returned message (empty on success), the file's content, and that no temporary
 * file is left beside the file. Full disks, file size limits and read-only mounts must keep the
 * old content whole. Links at the name are written through only where the rows allow, and each row
 * fixes the mode of the written file. Tests that need root, or another user, skip without them.
 */
#include "plantedlinks.h"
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
    // The content has the given size, in a repeating a-to-z pattern.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Returns true only when the program started, ended on its own and exited with code 0.
    // waitForFinished gives up after its default 30 seconds.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A small file system of its own: mounting needs root, which CI and this machine have.
class TinyFileSystem
{
public:
    explicit TinyFileSystem(const QString &options)
    {
        // Only root may mount. Otherwise m_mounted stays false, and the tests that need the mount
        // skip or take another path.
        if (geteuid() == 0)
            m_mounted = run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", m_dir.path()});
    }
    ~TinyFileSystem()
    {
        // Only what was mounted is unmounted. The destructor body runs before m_dir is destroyed,
        // so the mount is gone before QTemporaryDir removes the folder.
        if (m_mounted)
            run(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // On failure QVERIFY returns only from this helper, not from the calling test, which carries
    // on.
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
        // Only the target may remain, so any temporary file used for the replace must be gone.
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
        // On the 64 KiB disk, the 20 KiB old file plus the 60 KiB new content do not fit. The new
        // content cannot be written while the old still exists, and the old file must survive.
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
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = rlim_t(limit);
        // Only the soft limit is lowered, so the previous limits can be set back unchanged.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const QString reason = WriteFileAtomically(path, bigContent(size));
        // The limit and the handler are restored before any QCOMPARE can return early and leave
        // the process limited.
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
        // As root, a read-only remount gives the read-only-medium message. Otherwise a folder
        // without write permission gives the access-denied message.
        if (disk.mounted()) {
            WriteTestFile(disk.path() + "/GCTemp.txt", "alt");
            disk.remountReadOnly();
            folder = disk.path();
            expected = QStringLiteral("Der Datenträger ist schreibgeschützt.");
        } else {
            WriteTestFile(folder + "/GCTemp.txt", "alt");
            // The owner may read and enter the folder but not write in it, so no file can be
            // created or renamed there.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QCOMPARE(WriteFileAtomically(folder + "/GCTemp.txt", "neu"), expected);
        QCOMPARE(ContentOf(folder + "/GCTemp.txt"), QByteArray("alt"));
        // Write permission is given back so that QTemporaryDir can remove the folder afterwards.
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
        // Makes "ordner" so that the first row targets an existing folder; "fehlt" is never made.
        QDir(dir.path()).mkdir("ordner");
        QCOMPARE(WriteFileAtomically(dir.filePath(relativePath), "x"), reason);
    }

    // A link at the name written is followed only where no one but the user can have put
    // it; otherwise neither the link nor what it leads to changes, and nothing is created.
    void linksAtTheName_data()
    {
        QTest::addColumn<bool>("sharedFolder");
        QTest::addColumn<bool>("othersLink");
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<bool>("viaOthersLink"); // own link leading to another user's
        QTest::addColumn<QString>("refusal");    // empty: written through
        const QString others = QStringLiteral("die einem anderen Benutzer gehört");
        const QString shared =
            QStringLiteral("die in einem Ordner liegt, in den auch andere schreiben dürfen");
        QTest::newRow("own link in own folder") << false << false << false << false << "";
        QTest::newRow("own link leading nowhere yet") << false << false << true << false << "";
        QTest::newRow("another user's link") << false << true << false << false << others;
        QTest::newRow("another user's link leading nowhere") << false << true << true << false << others;
        QTest::newRow("own link in a shared folder") << true << false << false << false << shared;
        QTest::newRow("another user's link in a shared folder, leading nowhere")
            << true << true << true << false << others;
        QTest::newRow("own link leading on to another user's") << false << false << false << true << others;
    }
    void linksAtTheName()
    {
        QFETCH(bool, sharedFolder);
        QFETCH(bool, othersLink);
        QFETCH(bool, dangling);
        QFETCH(bool, viaOthersLink);
        QFETCH(QString, refusal);
        if ((othersLink || viaOthersLink) && !Planted::CanActAsAnotherUser())
            QSKIP("a link of another user can only be made by root");
        QTemporaryDir dir;
        const QString folder =
            sharedFolder ? Planted::SharedFolder(dir.filePath("geteilt")) : dir.filePath("eigen");
        QDir().mkpath(folder);
        QDir().mkpath(dir.filePath("privat"));
        const QString letter = dir.filePath("privat/brief.txt");
        // In the dangling rows the letter is never written, so the link leads to a name with
        // nothing there.
        if (!dangling)
            WriteTestFile(letter, "Lieber Brief");
        QString leadsTo = letter;
        // This builds a chain from path to zwischen.txt, which belongs to another user, and on to
        // brief.txt. The refusal must then name the middle link.
        if (viaOthersLink) {
            leadsTo = dir.filePath("privat/zwischen.txt");
            QVERIFY(QFile::link(letter, leadsTo));
            QVERIFY(Planted::GiveToAnotherUser(leadsTo));
        }
        const QString path = folder + "/GCUpload_x.txt";
        QVERIFY(QFile::link(leadsTo, path));
        if (othersLink)
            QVERIFY(Planted::GiveToAnotherUser(path));

        const QString reason = WriteFileAtomically(path, "neu");
        // Whatever the outcome, the name must still be a link and never be replaced by a plain
        // file.
        QVERIFY(Planted::IsLink(path));
        if (refusal.isEmpty()) {
            QCOMPARE(reason, QString());
            QCOMPARE(ContentOf(letter), QByteArray("neu"));
            return;
        }
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
        const QString refusedLink = viaOthersLink ? leadsTo : path;
        // For "own link leading on to another user's" the message names zwischen.txt as the link
        // and brief.txt as where it leads.
        QVERIFY2(reason.startsWith("\"" + refusedLink + "\" ist eine Verknüpfung nach \"" + letter + "\""),
                 qPrintable(reason));
        // For a missing file this row expects ContentOf to give "<unreadable>". Together with the
        // next check, this proves that a refusal created nothing at the dangling target.
        QCOMPARE(ContentOf(letter), dangling ? QByteArray("<unreadable>") : QByteArray("Lieber Brief"));
        QCOMPARE(QFile::exists(letter), !dangling);
    }

    // In a folder everyone may write to, a plain file is replaced as anywhere else: nothing
    // is followed, and a link set there in the meantime would be replaced, not written through.
    void plainFileInASharedFolder()
    {
        QTemporaryDir dir;
        const QString path = Planted::SharedFolder(dir.filePath("geteilt")) + "/GCUpload_x.txt";
        WriteTestFile(path, "alt");
        QCOMPARE(WriteFileAtomically(path, "neu"), QString());
        QCOMPARE(ContentOf(path), QByteArray("neu"));
        // The file was replaced as a plain file and did not become a link.
        QVERIFY(!Planted::IsLink(path));
    }

    // A new file is the user's alone, whatever the umask; one that was there keeps its
    // mode, unless it holds what no one else may read.
    void modesOfWrittenFiles_data()
    {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("after");
        QTest::newRow("new file") << -1 << false << 0600;
        QTest::newRow("new private file") << -1 << true << 0600;
        QTest::newRow("a readable file stays readable") << 0644 << false << 0644;
        QTest::newRow("a private file left readable is made private") << 0644 << true << 0600;
        QTest::newRow("a read-only file stays so") << 0400 << false << 0400;
    }
    void modesOfWrittenFiles()
    {
        QFETCH(int, before);
        QFETCH(bool, ownerOnly);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("Datei.txt");
        if (before >= 0) {
            WriteTestFile(path, "alt");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
        }
        // With umask 0, a 0600 result for a new file must come from WriteFileAtomically itself.
        // The mask is restored before any check.
        const mode_t previousMask = ::umask(0);
        const QString reason =
            WriteFileAtomically(path, "neu", ownerOnly ? FileReaders::OwnerOnly : FileReaders::AsBefore);
        ::umask(previousMask);
        QCOMPARE(reason, QString());
        QCOMPARE(ContentOf(path), QByteArray("neu"));
        // OwnerOnly turns a 0644 file into 0600. AsBefore keeps 0644, and also keeps 0400 even
        // though the content was replaced.
        QCOMPARE(Planted::ModeOf(path), after);
        // Hidden entries are listed too, so a leftover dot-file temporary would fail this check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Datei.txt"});
    }

    void nameIsTaken_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << "nichts" << false;
        QTest::newRow("a file") << "datei" << true;
        QTest::newRow("a folder") << "ordner" << true;
        QTest::newRow("a link leading nowhere") << "verknüpfung" << true;
    }
    void nameIsTaken()
    {
        QFETCH(QString, what);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath("GCUpload_x.txt");
        if (what == "datei")
            WriteTestFile(path, "x");
        else if (what == "ordner")
            QVERIFY(QDir().mkdir(path));
        else if (what == "verknüpfung")
            QVERIFY(QFile::link(dir.filePath("fehlt/nirgends.txt"), path));
        QCOMPARE(NameIsTaken(path), taken);
    }

    void linkDestinationFollowsEveryLink()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Garmin"));
        const QString device = dir.filePath("Garmin/geocache_visits.txt");
        // The relative target resolves from the link's own folder, so the chain ends at device
        // even though no file exists there.
        QVERIFY(QFile::link("Garmin/geocache_visits.txt", dir.filePath("zwischen.txt")));
        QVERIFY(QFile::link(dir.filePath("zwischen.txt"), dir.filePath("GCUpload_x.txt")));
        // The end of the way counts, whether or not a file is there yet.
        QCOMPARE(LinkDestination(dir.filePath("GCUpload_x.txt")), device);
        // A path that is not a link comes back as given, even when nothing is there.
        QCOMPARE(LinkDestination(dir.filePath("kein_link.txt")), dir.filePath("kein_link.txt"));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
