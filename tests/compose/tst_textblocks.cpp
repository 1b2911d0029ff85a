/*
 * Tests LoadTextBlocks and TextBlockFolders, which turn the header file kopf.txt or the footer
 * file fuss.txt into named text blocks read as alternating name and text lines. Each case writes
 * one file into a temporary folder with WriteTestFile, loads it and compares the error string and
 * the blocks, flattened to "name=text" strings. The tests expect a "letzter Eintrag" block holding
 * the text passed to LoadTextBlocks ahead of the file's blocks, whether or not the file exists.
 * Folder search order and the data files kept in the source tree are checked as well.
 */
#include "compose/textblocks.h"
#include "testfiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Flattens each block to "name=text" so a whole load compares as one QStringList; an empty name or
// text leaves its side of "=" blank, e.g. "=ohne Namen".
QStringList names(const TextBlocks &blocks)
{
    QStringList result;
    for (const TextBlock &b : blocks.blocks)
        result << b.name + "=" + b.text;
    return result;
}

} // namespace

class TestTextBlocks : public QObject
{
    Q_OBJECT

private slots:
    void pairsNamesAndTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("blocks"); // after "letzter Eintrag"
        QTest::newRow("four lines") << QByteArray(
                                           "Familie\r\nHeute mit der Familie.\r\nRad\r\nMit dem Rad.\r\n")
                                    << QStringList{"Familie=Heute mit der Familie.", "Rad=Mit dem Rad."};
        QTest::newRow("no final line break")
            << QByteArray("Familie\r\nHeute mit der Familie.\r\nRad\r\nMit dem Rad.")
            << QStringList{"Familie=Heute mit der Familie.", "Rad=Mit dem Rad."};
        // A lone LF and a lone CR each end a line, so these bytes read as the four lines A, Ta, B,
        // Tb.
        QTest::newRow("lone LF and CR") << QByteArray("A\nTa\rB\nTb\n") << QStringList{"A=Ta", "B=Tb"};
        // Empty lines are kept as names or texts: the lines "Leer", "", "", "ohne Namen" pair into
        // a block with an empty text and a block with an empty name.
        QTest::newRow("empty lines count")
            << QByteArray("Leer\r\n\r\n\r\nohne Namen\r\n") << QStringList{"Leer=", "=ohne Namen"};
        // With an odd number of lines the expected list is empty, so not even the complete first
        // pair A and Ta becomes a block.
        QTest::newRow("three lines give none") << QByteArray("A\r\nTa\r\nB\r\n") << QStringList{};
        QTest::newRow("empty file gives none") << QByteArray() << QStringList{};
        // Bytes without a mark that are not meant as UTF-8 are expected to read as Windows-1252
        // text.
        QTest::newRow("Windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e\r\nViele Gr\xFC\xDF"
                                                    "e [:)]\r\n")
                                      << QStringList{"Grüße=Viele Grüße [:)]"};
        QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Dank\r\nDzięki – ł\r\n").toUtf8()
            << QStringList{"Dank=Dzięki – ł"};
        // WriteBom makes the encoder put the byte-order mark first, so this row checks that a
        // marked UTF-16LE file is recognised.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16 with mark")
            << QByteArray(utf16.encode(QStringLiteral("Dank\r\nDzięki\r\n"))) << QStringList{"Dank=Dzięki"};
    }
    void pairsNamesAndTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, blocks);
        QTemporaryDir dir;
        WriteTestFile(dir.filePath("kopf.txt"), bytes);
        // The header side reads kopf.txt; "Hallo" is what the leading "letzter Eintrag" block must
        // hold.
        const TextBlocks loaded = LoadTextBlocks(TextBlockSide::Header, "Hallo", {dir.path()});
        QCOMPARE(loaded.error, QString());
        // The file's blocks follow the leading block in file order.
        QCOMPARE(names(loaded), QStringList{"letzter Eintrag=Hallo"} + blocks);
    }

    void missingFileIsNamed_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("message");
        QTest::newRow("header") << int(TextBlockSide::Header) << "Datei 'kopf.txt' nicht vorhanden";
        QTest::newRow("footer") << int(TextBlockSide::Footer) << "Datei 'fuss.txt' nicht vorhanden";
    }
    void missingFileIsNamed()
    {
        QFETCH(int, side);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The folder is empty, so either side's file is missing; the error names that file and the
        // leading block is still returned.
        const TextBlocks loaded = LoadTextBlocks(TextBlockSide(side), "zuletzt", {dir.path()});
        QCOMPARE(loaded.error, message);
        QCOMPARE(names(loaded), QStringList{"letzter Eintrag=zuletzt"});
    }

    void firstFolderThatHoldsTheFileWins()
    {
        QTemporaryDir working, settings, application;
        WriteTestFile(settings.filePath("fuss.txt"), "Benutzer\r\nvom Benutzer\r\n");
        WriteTestFile(application.filePath("fuss.txt"), "Programm\r\nvom Programm\r\n");
        const QStringList folders{working.path(), settings.path(), application.path()};
        // value(1) skips the leading block; with no file in the working folder, the settings
        // folder is searched before the application folder.
        QCOMPARE(names(LoadTextBlocks(TextBlockSide::Footer, "", folders)).value(1),
                 QStringLiteral("Benutzer=vom Benutzer"));
        // Once the working folder holds the file too, its blocks win over both other folders.
        WriteTestFile(working.filePath("fuss.txt"), "Hier\r\nim Arbeitsordner\r\n");
        QCOMPARE(names(LoadTextBlocks(TextBlockSide::Footer, "", folders)).value(1),
                 QStringLiteral("Hier=im Arbeitsordner"));
    }

    void searchStartsInTheWorkingDirectory()
    {
        // The current working directory comes first, then the two given folders in the order
        // passed.
        const QStringList folders = TextBlockFolders("/home/u/.config/Orbel/Wendrix", "/opt/wendrix");
        QCOMPARE(folders,
                 (QStringList{QDir::currentPath(), "/home/u/.config/Orbel/Wendrix", "/opt/wendrix"}));
    }

    void shippedFilesHoldBlocks()
    {
        for (const auto side : {TextBlockSide::Header, TextBlockSide::Footer}) {
            // More than three blocks means the leading block plus at least three read from the
            // shipped file.
            const TextBlocks loaded = LoadTextBlocks(side, "", {QStringLiteral(WENDRIX_SOURCE_DIR "/data")});
            QCOMPARE(loaded.error, QString());
            QVERIFY(loaded.blocks.size() > 3);
        }
    }
};

// QTEST_GUILESS_MAIN creates only a core application, which is enough because no widgets are made
// here.
QTEST_GUILESS_MAIN(TestTextBlocks)
#include "tst_textblocks.moc"
