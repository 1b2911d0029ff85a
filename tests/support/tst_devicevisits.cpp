/*
 * Tests the search for a device's visits file below a list of mount roots. Each data row builds
 * files in a temporary folder, each with its own modification time, then compares what
 * NewestDeviceVisitsFile returns with the expected path. The rows fix that the name matches in any
 * letter case, but only one folder below a root. Among several roots the newest file wins,
 * whatever the order of the roots. Two more tests cover a folder that bears the file's name, and
 * MountedVolumeRoots listing "/".
 */
#include "support/devicevisits.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Mount roots as folders of a temporary folder: "a:Garmin/geocache_visits.txt@-60" puts the
// file below root "a", modified 60 minutes ago.
class TestDeviceVisits : public QObject
{
    Q_OBJECT

private slots:
    void findsTheNewestVisitsFile_data()
    {
        // Each file as "mount root:path below it@minutes from now" of its modification time.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder; empty: none

        QTest::newRow("no device") << QStringList{} << QString();
        QTest::newRow("as the device writes it")
            << QStringList{"a:Garmin/geocache_visits.txt@0"} << "a/Garmin/geocache_visits.txt";
        QTest::newRow("upper case") << QStringList{"a:GARMIN/GEOCACHE_VISITS.TXT@0"}
                                    << "a/GARMIN/GEOCACHE_VISITS.TXT";
        QTest::newRow("mixed case") << QStringList{"a:garmin/Geocache_Visits.txt@0"}
                                    << "a/garmin/Geocache_Visits.txt";
        // A visits file directly under the root, or another name inside the device folder, both
        // give no result.
        QTest::newRow("not in the Garmin folder")
            << QStringList{"a:geocache_visits.txt@0", "a:Garmin/other.txt@0"} << QString();
        QTest::newRow("deeper down is not the device's place")
            << QStringList{"a:x/Garmin/geocache_visits.txt@0"} << QString();
        QTest::newRow("two devices: the newer")
            << QStringList{"a:Garmin/geocache_visits.txt@-120", "b:Garmin/geocache_visits.txt@-5"}
            << "b/Garmin/geocache_visits.txt";
        // Root b spells its folder differently and is older. Root a holds the newer file and is
        // searched first. Together with the row before, this shows that the newer file wins
        // whichever root comes first.
        QTest::newRow("two devices: the newer comes first")
            << QStringList{"a:Garmin/geocache_visits.txt@-5", "b:GARMIN/geocache_visits.txt@-120"}
            << "a/Garmin/geocache_visits.txt";
    }
    void findsTheNewestVisitsFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Root "missing" is listed but never created, so every row also runs with a root that is
        // not on disk.
        const QStringList roots = {dir.filePath("a"), dir.filePath("b"), dir.filePath("missing")};
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        for (const QString &onDevice : files) {
            // For "a:F/v.txt@-60" this gives root "a", relative "F/v.txt" and minutes -60. The
            // second section takes everything after the first colon before splitting at '@'.
            const QString root = onDevice.section(':', 0, 0);
            const QString relative = onDevice.section(':', 1).section('@', 0, 0);
            const int minutes = onDevice.section('@', 1).toInt();
            const QString path = dir.filePath(root + '/' + relative);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            // The content only has to exist; the modification time set next is what ranks the
            // files.
            WriteTestFile(path, "\xff\xfe");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A negative minute count sets the time in the past: -120 gives two hours before now.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(minutes * 60),
                                     QFileDevice::FileModificationTime));
        }
        const QString found = NewestDeviceVisitsFile(roots);
        // An empty expected means no file is found, so the result is compared with a null QString
        // and not with the temporary folder.
        QCOMPARE(found, expected.isEmpty() ? QString() : dir.filePath(expected));
    }

    void aFolderOfThatNameIsNoFile()
    {
        QTemporaryDir dir;
        // mkpath makes a folder at the very path the file would have, and that folder must not be
        // reported.
        QVERIFY(QDir(dir.path()).mkpath("Garmin/geocache_visits.txt"));
        QCOMPARE(NewestDeviceVisitsFile({dir.path()}), QString());
    }

    void theMountedVolumesIncludeTheRoot()
    {
        // Whatever else is mounted, the volume of the root folder is.
        QVERIFY(MountedVolumeRoots().contains(QStringLiteral("/")));
    }
};

QTEST_GUILESS_MAIN(TestDeviceVisits)
#include "tst_devicevisits.moc"
