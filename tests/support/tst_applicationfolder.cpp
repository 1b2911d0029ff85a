#include "support/applicationfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestApplicationFolder : public QObject
{
    Q_OBJECT

private slots:
    // Folders relative to a scratch prefix; the executable always lies in "bin".
    void findsTheDataFiles_data()
    {
        QTest::addColumn<QStringList>("dataFolders"); // where a copy of the data files lies
        QTest::addColumn<QString>("expected");
        QTest::newRow("build tree: beside the executable") << QStringList{"bin"} << "bin";
        QTest::newRow("installed: share/wendrix") << QStringList{"share/wendrix"} << "share/wendrix";
        QTest::newRow("beside the executable wins") << QStringList{"bin", "share/wendrix"} << "bin";
        QTest::newRow("none: the executable's folder") << QStringList{} << "bin";
        QTest::newRow("share without wendrix") << QStringList{"share"} << "bin";
    }
    void findsTheDataFiles()
    {
        QFETCH(QStringList, dataFolders);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir().mkpath(prefix.filePath("bin")));
        for (const QString &folder : dataFolders) {
            QVERIFY(QDir().mkpath(prefix.filePath(folder)));
            WriteTestFile(prefix.filePath(folder + "/wdx.css"), "body {}");
        }
        QCOMPARE(ApplicationFolderFor(prefix.filePath("bin")), prefix.filePath(expected));
    }

    // The tests run from the build folder, where the build copied the data files.
    void theBuildFolderIsTheApplicationFolder()
    {
        QCOMPARE(ApplicationFolder(), QStringLiteral(WENDRIX_BINARY_DIR));
    }
};

QTEST_GUILESS_MAIN(TestApplicationFolder)
#include "tst_applicationfolder.moc"
