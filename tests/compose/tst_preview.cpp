/*
 * Qt Test cases for the web preview. ConvertMarkup turns note markup into HTML, BuildPreviewPage
 * assembles the page lines for one entry of a FieldNotesList, and WritePreviewPage saves those
 * lines to a file. The helpers provide a fixed application folder, a nickname and a German locale.
 * init sets a fixed user time zone before each test, so corrected times and weekday names come out
 * the same on any machine. Tests that build a page call CorrectAllTimes after appending entries,
 * except the one that expects a date error.
 */
#include "compose/preview.h"
#include "records/fieldnoteslist.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected image URLs in img() are built from this folder, so it must be the folder passed to
// ConvertMarkup and to the context.
const QString App = QStringLiteral("/opt/wendrix");

// Attribute order, spacing and the closing " />" must match ConvertMarkup's output character for
// character, because the tests compare whole strings.
QString img(const QString &file)
{
    return "<img src=\"file:///opt/wendrix/Smilies/" + file + "\" alt=\"\" border=\"0\" align=\"middle\" />";
}

PreviewContext context()
{
    PreviewContext c;
    c.applicationFolder = App;
    c.nickname = "Kirrow";
    c.locale = QLocale(QLocale::German, QLocale::Germany);
    return c;
}

// The notes hold a German letter and the "[:)]" smilie, so a page built from this entry exercises
// both entity and picture conversion. The type and date vary per test.
FieldNote entry(const QString &type, const QString &date = "2016-12-05")
{
    FieldNote e = DeviceEntry("GC1A2B3", date, "10:15", type, true);
    e.setNotes("Schöne Dose [:)]");
    return e;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // QTimeZone(3600) is a fixed offset of one hour ahead of UTC, with no daylight saving.
    // cleanupTestCase restores the user's zone after the last test.
    void init() { LocalTime::setUserZone(QTimeZone(3600)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    // Only CR LF pairs become <br />. Each "**" toggles strong, so an odd count leaves the last
    // one open. German letters become named entities, while other characters and existing HTML
    // pass through unchanged. A [url=…] link converts only when it has "=" and a closing tag.
    void convertsMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("line breaks") << "a\r\nb\r\n\r\nc"
                                     << "a<br />b<br /><br />c";
        QTest::newRow("lone CR and LF stay") << "a\rb\nc"
                                             << "a\rb\nc";
        QTest::newRow("strong in pairs, the last one open") << "a**b**c**d"
                                                            << "a<strong>b</strong>c<strong>d";
        QTest::newRow("German letters") << "Grüße ÄÖÜäöü"
                                        << "Gr&uuml;&szlig;e &Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;";
        QTest::newRow("other letters and HTML pass") << "é ł <em>x</em> & \"q\""
                                                     << "é ł <em>x</em> & \"q\"";
        QTest::newRow("aliases share a picture")
            << "[:D][:d] [:o][:O] [V][v]"
            << img("icon_smile_big.gif") + img("icon_smile_big.gif") + " " + img("icon_smile_shock.gif") +
                   img("icon_smile_shock.gif") + " " + img("icon_smile_dissapprove.gif") +
                   img("icon_smile_dissapprove.gif");
        // "[8]", "[8D]" and "[8)]" share a prefix, yet each must map to its own picture, so a
        // shorter code must not match at the start of a longer one.
        QTest::newRow("codes that look alike")
            << "[8][8D][8)]"
            << img("icon_smile_8ball.gif") + img("icon_smile_cool.gif") + img("icon_smile_shy.gif");
        QTest::newRow("colour and bold tags stay") << "[b]x[/b] [red]x[/red]"
                                                   << "[b]x[/b] [red]x[/red]";
        QTest::newRow("link") << "[url=A]B[/url]"
                              << "<a href=\"A\">B</a>";
        QTest::newRow("two links") << "[url=https://x.de/]X[/url] und [url=C]D[/url]"
                                   << "<a href=\"https://x.de/\">X</a> und <a href=\"C\">D</a>";
        QTest::newRow("link never closed stays") << "[url=A]B und mehr"
                                                 << "[url=A]B und mehr";
        QTest::newRow("link without = stays, the next converts") << "[url]A[/url] [url=B]C[/url]"
                                                                 << "[url]A[/url] <a href=\"B\">C</a>";
        QTest::newRow("smilie inside a link text") << "[url=A][:)][/url]"
                                                   << "<a href=\"A\">" + img("icon_smile_found.gif") + "</a>";
    }
    void convertsMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(ConvertMarkup(text, App), html);
    }

    // The +5 skips the five characters of src=" to reach the URL, which ends at the next quote.
    // The URL must be a local file URL to an existing file below the build folder.
    void picturesResolveToTheShippedFiles()
    {
        // The build puts the data files into the application folder, the executable's.
        const QString app = QStringLiteral(WENDRIX_BINARY_DIR);
        const QString html = ConvertMarkup("[:)] [?]", app);
        const qsizetype start = html.indexOf("src=\"") + 5;
        const QUrl url(html.mid(start, html.indexOf(u'"', start) - start));
        QVERIFY(url.isLocalFile());
        QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toString()));
    }

    // The blank in the folder name must appear as %20 in the file URL.
    void folderWithBlanksIsEncoded()
    {
        QVERIFY(ConvertMarkup("[?]", "/home/anna/Meine Programme/Wendrix")
                    .contains("file:///home/anna/Meine%20Programme/Wendrix/Smilies/icon_smile_question.gif"));
    }

    // Each row's phrase is the heading HTML from the type icon up to the date: icon, user link,
    // the phrase for that type, and the cache link. The event and webcam pictures carry a blank
    // before the closing quote of src, exactly as produced. An unknown type gets an image whose
    // src is the bare application folder, and no cache link.
    void headingPerLogType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("phrase"); // between the user and the date
        const QString user = " <span><a class=\"linkowner\" "
                             "href=\"https://www.geocaching.com/profile/?u=Kirrow\">Kirrow</a></span>";
        const QString link = "</span><a class=\"linkgc\" href=\"https://coord.info/GC1A2B3\">GC1A2B3</a>";
        const QString event = "<img src=\"file:///opt/wendrix/Smilies/icon_event.gif \" alt=\"\" "
                              "border=\"0\" align=\"middle\" /> ";
        QTest::newRow("found") << "Found it"
                               << img("icon_smile_found.gif") + user + " <span  class=\"owner\">found " +
                                      link;
        QTest::newRow("needs archived")
            << "Needs Archived"
            << img("icon_remove.gif") + user + " <span  class=\"owner\">requested " + link +
                   "<span  class=\"owner\"> to be archieved</span>";
        QTest::newRow("needs maintenance")
            << "Needs Maintenance"
            << img("icon_needsmaint.gif") + user + " <span  class=\"owner\">reported " + link +
                   "<span  class=\"owner\"> needs maintenance</span>";
        QTest::newRow("will attend") << "Will Attend"
                                     << img("icon_rsvp.gif") + user + " <span  class=\"owner\">will attend " +
                                            event + link;
        QTest::newRow("webcam") << "WebCam Photo taken"
                                << img("icon_camera.gif") + user +
                                       " <span  class=\"owner\">took a webcam photo at " +
                                       "<img src=\"file:///opt/wendrix/Smilies/icon_webcam.gif \" alt=\"\" "
                                       "border=\"0\" align=\"middle\" /> " +
                                       link;
        QTest::newRow("letter case aside: a device's \"found it\"")
            << "found it" << img("icon_smile_found.gif") + user + " <span  class=\"owner\">found " + link;
        QTest::newRow("unknown type: no phrase, no cache link")
            << "Owner Maintenance"
            << "<img src=\"file:///opt/wendrix\" alt=\"\" border=\"0\" align=\"middle\" />" + user;
    }
    void headingPerLogType()
    {
        QFETCH(QString, type);
        QFETCH(QString, phrase);
        FieldNotesList list;
        list.Append(entry(type));
        list.CorrectAllTimes();
        const PreviewPage page = BuildPreviewPage(list, 0, {"{Individuell}", "{Individuell}"}, context());
        QCOMPARE(page.error, QString());
        QCOMPARE(page.lines.value(7),
                 phrase + "<br /><br /><span  class=\"datum\"> Montag, 05 Dezember 2016</span><br /><br />");
    }

    // The running number and a second entry with a different date and type make the page depend on
    // which index is chosen (1). The template mixes markup with placeholders. The written file
    // must match the fixture byte for byte.
    void writesTheWholePage()
    {
        FieldNotesList list;
        list.SetRunningNumber(41);
        list.Append(entry("Didn't find it", "2016-09-24"));
        list.Append(entry("Found it"));
        list.CorrectAllTimes();
        const PreviewPage page =
            BuildPreviewPage(list, 1, {"**{Zähler}** {Individuell}\r\n{Fuss}", "-"}, context());
        QCOMPARE(page.error, QString());
        QTemporaryDir dir;
        const QString path = dir.filePath("tmp.html");
        QCOMPARE(WritePreviewPage(path, page.lines), QString());
        QFile expected(QStringLiteral(WENDRIX_TEST_FIXTURES "/preview/found.html"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(ContentOf(path), expected.readAll());
    }

    // In the English locale only the weekday changes ("Monday"); the month name in the expected
    // text stays German.
    void weekdayFollowsTheRegionalSettings()
    {
        FieldNotesList list;
        list.Append(entry("Found it", "2016-12-05"));
        list.CorrectAllTimes();
        PreviewContext c = context();
        c.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        QVERIFY(BuildPreviewPage(list, 0, {}, c).lines.value(7).contains("> Monday, 05 Dezember 2016<"));
    }

    // CorrectAllTimes is not called here, so the impossible date reaches BuildPreviewPage. The
    // error repeats it in dd.MM.yyyy form, and no lines are returned.
    void refusesADateThatIsNoDay()
    {
        FieldNotesList list;
        FieldNote e = entry("Found it", "2016-02-30");
        list.Append(e);
        const PreviewPage page = BuildPreviewPage(list, 0, {}, context());
        QCOMPARE(page.error, QStringLiteral("'30.02.2016' ist keine gültige Datums- und Uhrzeitangabe"));
        QVERIFY(page.lines.isEmpty());
    }

    // A missing parent folder is reported as an error message rather than created. The caption
    // check requires a leading and a trailing blank around the code.
    void reportsAPageThatCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fehlt/tmp.html");
        QCOMPARE(
            WritePreviewPage(path, {"x"}),
            QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Der Ordner existiert nicht.").arg(path));
        QCOMPARE(PreviewCaption("GC1A2B3"), QStringLiteral(" Web - Vorschau : GC1A2B3 "));
    }
};

QTEST_APPLESS_MAIN(TestPreview)
#include "tst_preview.moc"
