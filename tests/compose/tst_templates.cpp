/*
 * Checks the template file functions. ReadTemplateFile must turn RTF and several plain-text
 * encodings into text with CR LF breaks, and WriteTemplateFile must write RTF that reads back
 * unchanged. The German error messages must name the file that failed. LoadTemplateAtStartup must
 * choose between a stored file and the shipped default. WriteTestFile writes raw bytes into a
 * temporary folder and returns the file's path, which the read functions take directly.
 */
#include "compose/templates.h"
#include "testfiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a file's raw bytes with the text the reader must return; in the RTF rows
    // escaped braces become literal braces and each \par becomes CR LF.
    void readsEveryForm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("RTF")
            << QByteArray("{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 \\{Kopf\\}\\par Gr\\'fc\\'dfe\\par}")
            << "{Kopf}\r\nGrüße";
        // Blank lines and a space before the RTF group must not make the reader treat the file as
        // plain text.
        QTest::newRow("RTF after blank lines") << QByteArray("\r\n {\\rtf1 a\\par b\\par}") << "a\r\nb";
        QTest::newRow("Windows-1252") << QByteArray("{Kopf}\r\nGr\xFC\xDF"
                                                    "e")
                                      << "{Kopf}\r\nGrüße";
        QTest::newRow("UTF-8 as editors write it, without a mark") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                                                 "e")
                                                                   << "Grüße";
        QTest::newRow("UTF-8 without its mark") << QByteArray("\xEF\xBB\xBF{Z\xC3\xA4hler}") << "{Zähler}";
        // The encoder writes a byte order mark before the text, and the lone LF it encodes must
        // come back as CR LF.
        QStringEncoder utf16(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16BE") << QByteArray(utf16.encode(QStringLiteral("Dzięki\n{Fuss}")))
                                  << "Dzięki\r\n{Fuss}";
        // LF, CR and CR LF each become one CR LF, and the trailing break is kept: four breaks in,
        // four CR LF out.
        QTest::newRow("line breaks as CR LF") << QByteArray("a\nb\rc\r\nd\n") << "a\r\nb\r\nc\r\nd\r\n";
        // An empty file is not an error; it reads as empty text.
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void readsEveryForm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const TemplateFileText read = ReadTemplateFile(WriteTestFile(dir.filePath("vorlage.tmpl"), bytes));
        QCOMPARE(read.error, QString());
        QCOMPARE(read.text, text);
    }

    // A plain text containing an en dash and Polish letters goes through WriteTemplateFile, which
    // must store it as RTF and read it back identical, line breaks included.
    void savedTemplateReadsBackTheSame()
    {
        QTemporaryDir dir;
        const QString text =
            "{Kopf}\r\n\r\n{Individuell}\r\n\r\n[b]Fund Nr. {Zähler}[/b] – Dzięki {Fuss}\r\n";
        const QString path = dir.filePath("eigene.tmpl");
        QCOMPARE(WriteTemplateFile(path, text), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the start of the file is checked; the exact RTF written beyond the header is left
        // free.
        QVERIFY(file.readAll().startsWith("{\\rtf1"));
        QCOMPARE(ReadTemplateFile(path).text, text);
    }

    // Both functions report failure as text, with an empty string meaning success, and the message
    // tells a missing file apart from a missing folder.
    void namesTheFileThatFailed()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("weg.tmpl");
        // The file is never created in the fresh temporary folder, so the read fails on a missing
        // file.
        QCOMPARE(ReadTemplateFile(missing).error,
                 QStringLiteral("Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.")
                     .arg(missing));
        const QString unwritable = dir.filePath("fehlt/neu.tmpl");
        QCOMPARE(WriteTemplateFile(unwritable, "x"),
                 QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Der Ordner existiert nicht.")
                     .arg(unwritable));
    }

    void startupFallsBackToTheDefaultFile_data()
    {
        QTest::addColumn<QString>("stored"); // relative to the user's folder; empty: no setting
        QTest::addColumn<QString>("read");   // "user" or "default"
        QTest::newRow("first run") << ""
                                   << "default";
        QTest::newRow("stored file exists") << "meine.tmpl"
                                            << "user";
        QTest::newRow("stored file deleted") << "geloescht.tmpl"
                                             << "default";
    }
    // The application folder holds both defaults: the Found kind falls back to standard.tmpl and
    // NotFound to standard_DNF.tmpl. geloescht.tmpl is never written, so it stands for a stored
    // file removed since.
    void startupFallsBackToTheDefaultFile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QTemporaryDir app, user;
        WriteTestFile(app.filePath("standard.tmpl"), "Standard {Zähler}");
        WriteTestFile(app.filePath("standard_DNF.tmpl"), "Nicht gefunden");
        WriteTestFile(user.filePath("meine.tmpl"), "Meine {Zähler}");
        // An empty stored value stays an empty QString instead of becoming the user folder's own
        // path, which is how a missing setting is passed in.
        const QString storedPath = stored.isEmpty() ? QString() : user.filePath(stored);
        const StartupTemplate found = LoadTemplateAtStartup(TemplateKind::Found, storedPath, app.path());
        QCOMPARE(found.error, QString());
        if (read == "user") {
            QCOMPARE(found.path, storedPath);
            QCOMPARE(found.text, QStringLiteral("Meine {Zähler}"));
        } else {
            QCOMPARE(found.path, app.filePath("standard.tmpl"));
            QCOMPARE(found.text, QStringLiteral("Standard {Zähler}"));
        }
        // With no stored path the not-found template reads standard_DNF.tmpl from the same folder.
        const StartupTemplate notFound = LoadTemplateAtStartup(TemplateKind::NotFound, QString(), app.path());
        QCOMPARE(notFound.text, QStringLiteral("Nicht gefunden"));
    }

    // With no default file, the text is empty but the path still points at standard.tmpl, and the
    // error names that path.
    void missingDefaultLeavesTheTemplateEmpty()
    {
        QTemporaryDir app;
        const StartupTemplate found = LoadTemplateAtStartup(TemplateKind::Found, QString(), app.path());
        QCOMPARE(found.text, QString());
        QCOMPARE(found.path, app.filePath("standard.tmpl"));
        QVERIFY(found.error.contains(app.filePath("standard.tmpl")));
    }

    void shippedTemplatesUseEveryPlaceholder()
    {
        // Runs against the shipped data folder in the source tree, so a shipped template missing
        // any of the six placeholders fails here.
        for (const auto kind : {TemplateKind::Found, TemplateKind::NotFound}) {
            const StartupTemplate t =
                LoadTemplateAtStartup(kind, QString(), QStringLiteral(WENDRIX_SOURCE_DIR "/data"));
            QCOMPARE(t.error, QString());
            for (const char *placeholder :
                 {"{Kopf}", "{Individuell}", "{Zähler}", "{Zeit}", "{Datum}", "{Fuss}"})
                QVERIFY2(t.text.contains(QString::fromUtf8(placeholder)), placeholder);
            // An entry without notes loses the notes and the empty line after them.
            QVERIFY(t.text.contains(QStringLiteral("{Individuell}\r\n\r\n")));
        }
    }
};

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
