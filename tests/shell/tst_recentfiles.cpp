/*
 * Checks the recent-files list kept in an INI settings file. AddRecentFile puts a path on top and
 * keeps ten, RecentFiles reads them back, and captions number them for a menu. Each test gets a
 * fresh TestSettingsFile. storedValues reads an uncached copy, so what reached the disk is checked
 * rather than a cached QSettings view. The stored paths are expected under 1.0/MRU with keys 0, 1,
 * 2 and so on, and other keys in the file are left alone.
 */
#include "shell/recentfiles.h"
#include "testfiles.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString path(int i)
{
    return QStringLiteral("/home/anna/GCTemp_%1.txt").arg(i);
}

// Ten files stored as an earlier run left them, path(0) the most recent.
QByteArray tenStored()
{
    // Left=10 is an unrelated key that the adding test expects to survive a rewrite.
    QByteArray ini = "[1.0]\nLeft=10\n";
    for (int i = 0; i < 10; ++i)
        ini += "MRU\\" + QByteArray::number(i) + "=" + path(i).toUtf8() + "\n";
    return ini;
}

QStringList paths(std::initializer_list<int> numbers)
{
    QStringList result;
    for (const int i : numbers)
        result << path(i);
    return result;
}

} // namespace

class TestRecentFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettingsFile> m_file;
    QTemporaryDir m_userStore;

    QString iniPath() const { return m_file->Path(); }
    SettingsLocation location() const { return {iniPath()}; }

    // What is really on disk.
    std::unique_ptr<QSettings> onDisk()
    {
        return std::make_unique<QSettings>(m_file->UncachedCopy(), QSettings::IniFormat);
    }
    // The stored values in name order, "0" first, whatever their names.
    QStringList storedValues()
    {
        const auto raw = onDisk();
        raw->beginGroup("1.0/MRU");
        QStringList names = raw->childKeys();
        // Sorted as numbers, since as text "12" would come before "3".
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QStringList values;
        for (int i = 0; i < names.size(); ++i) {
            // The first name that differs from its position ends the check with a single marker
            // string naming it, so QCOMPARE shows where a gap or stray key sits.
            if (names[i] != QString::number(i))
                return {"<name " + names[i] + " at position " + QString::number(i) + ">"};
            values << raw->value(names[i]).toString();
        }
        return values;
    }

private slots:
    // setPath has to be in place before any default-scope QSettings is built, hence initTestCase.
    void initTestCase()
    {
        // The user's own store, for the one test that uses it: never the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userStore.path());
    }
    // A new settings file for each test, so no list carries over.
    void init() { m_file = std::make_unique<TestSettingsFile>(); }

    void elevenFilesKeepTheTenMostRecent()
    {
        // Eleven adds, 0 to 10: path(0) falls off the end and the newest, path(10), comes first.
        for (int i = 0; i <= 10; ++i)
            AddRecentFile(path(i), location());
        const QStringList expected = paths({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
        QCOMPARE(RecentFiles(location()), expected);
        QCOMPARE(storedValues(), expected);
    }

    void addingPutsThePathOnTop_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("expected");
        // From ten stored paths, a present one moves to the top and only those above it shift
        // down. A new path pushes out the tenth. An upper-case copy counts as new, so path(4)
        // stays and path(9) is dropped.
        QTest::newRow("entry 4 to the top, those before it down one, those after it stay")
            << path(4) << paths({4, 0, 1, 2, 3, 5, 6, 7, 8, 9});
        QTest::newRow("entry 0 stays") << path(0) << paths({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        QTest::newRow("entry 9 to the top") << path(9) << paths({9, 0, 1, 2, 3, 4, 5, 6, 7, 8});
        QTest::newRow("a new path drops entry 9")
            << "/media/gps/neu.txt" << QStringList{"/media/gps/neu.txt"} + paths({0, 1, 2, 3, 4, 5, 6, 7, 8});
        QTest::newRow("other letter case is another path")
            << path(4).toUpper() << QStringList{path(4).toUpper()} + paths({0, 1, 2, 3, 4, 5, 6, 7, 8});
    }
    void addingPutsThePathOnTop()
    {
        QFETCH(QString, added);
        QFETCH(QStringList, expected);
        WriteTestFile(iniPath(), tenStored());
        // The stored ten are checked before adding, so a failure here points at reading rather
        // than adding.
        QCOMPARE(RecentFiles(location()), paths({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        AddRecentFile(added, location());
        QCOMPARE(RecentFiles(location()), expected);
        QCOMPARE(storedValues(), expected);
        // The rest of the settings stays.
        QCOMPARE(onDisk()->value("1.0/Left").toString(), QStringLiteral("10"));
    }

    void pathsDifferingInCaseAreTwoEntries()
    {
        AddRecentFile("/home/anna/GCTemp.txt", location());
        AddRecentFile("/home/anna/gctemp.txt", location());
        QCOMPARE(RecentFiles(location()), (QStringList{"/home/anna/gctemp.txt", "/home/anna/GCTemp.txt"}));
    }

    void missingNameEndsTheList_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no settings file") << QByteArray() << QStringList();
        QTest::newRow("no recent files") << QByteArray("[1.0]\nLeft=1\n") << QStringList();
        // Reading stops at the first missing number: a gap after 1 hides "/d", and without a 0
        // nothing is read. The order of keys in the file does not matter.
        QTest::newRow("gap after 1") << QByteArray("[1.0]\nMRU\\0=/a\nMRU\\1=/b\nMRU\\3=/d\n")
                                     << QStringList{"/a", "/b"};
        QTest::newRow("no 0") << QByteArray("[1.0]\nMRU\\1=/b\nMRU\\2=/c\n") << QStringList();
        QTest::newRow("names read as numbers, not as text")
            << QByteArray("[1.0]\nMRU\\1=/b\nMRU\\0=/a\nMRU\\2=/c\n") << QStringList{"/a", "/b", "/c"};
    }
    void missingNameEndsTheList()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        if (!ini.isNull())
            WriteTestFile(iniPath(), ini);
        QCOMPARE(RecentFiles(location()), expected);
        // Reading alone must not create the settings file.
        QCOMPARE(QFile::exists(iniPath()), !ini.isNull());
    }

    void addingRewritesWithoutGaps()
    {
        // The gap at 2 hides "/d" and "/m". Adding writes back only "/n" and the two read entries
        // as keys 0, 1 and 2, so the stray keys 3 and 12 are gone.
        WriteTestFile(iniPath(), "[1.0]\nMRU\\0=/a\nMRU\\1=/b\nMRU\\3=/d\nMRU\\12=/m\n");
        AddRecentFile("/n", location());
        QCOMPARE(storedValues(), (QStringList{"/n", "/a", "/b"}));
    }

    void captionsNumberThePaths_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // A caption is "&", the position and a space before the path; the digit serves as the menu
        // mnemonic. PathOfRecentFileCaption must undo it, even for paths with blanks and umlauts.
        QTest::newRow("most recent") << 0 << "/home/anna/GCTemp_2016_09_25.txt"
                                     << "&0 /home/anna/GCTemp_2016_09_25.txt";
        QTest::newRow("tenth") << 9 << "/x.txt"
                               << "&9 /x.txt";
        QTest::newRow("blanks and umlauts") << 3 << "C:\\Eigene Dateien\\Grüße.txt"
                                            << "&3 C:\\Eigene Dateien\\Grüße.txt";
    }
    void captionsNumberThePaths()
    {
        QFETCH(int, position);
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(RecentFileCaption(position, path), caption);
        QCOMPARE(PathOfRecentFileCaption(caption), path);
    }

    // Without a location the default user store is used. initTestCase redirected it to the
    // temporary folder, where the file is expected under the organization folder with a .conf
    // name.
    void usesTheUserStoreOfOrbelWendrix()
    {
        AddRecentFile("/home/anna/GCTemp.txt");
        QCOMPARE(RecentFiles(), QStringList{"/home/anna/GCTemp.txt"});
        const QString file = QDir(m_userStore.path()).filePath("Orbel/Wendrix.conf");
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("1.0/MRU/0").toString(),
                 QStringLiteral("/home/anna/GCTemp.txt"));
    }
};

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
