/*
 * Qt Test cases for the markup helpers that put colour, bold and emphasis tags around editor text,
 * and for the smilie tables. Each data-driven slot has a _data function that fills rows and a test
 * function that fetches the same columns by name, so the column names and types in the two must
 * match. The rows settle the edge cases: which tag pair is removed, how a trailing paragraph end
 * stays outside the tags, and how letter case is treated. The table checks require that every
 * smilie picture exists under the data folder as a GIF.
 */
#include "compose/markup.h"
#include "compose/smilies.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace Markup;

// Table checks run without a QApplication (see QTEST_APPLESS_MAIN), so nothing here may need a
// GUI.
class TestMarkup : public QObject
{
    Q_OBJECT

private slots:
    // The index selects an entry of Colours(). Index 0 only removes tags. Any other index first
    // removes the first tag pair and then wraps the text in that entry's tags. A lone opening tag
    // counts as a pair, but a lone closing tag stays as text.
    void templateColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("result");
        QTest::newRow("automatic removes") << "[red]x[/red]" << 0 << "x";
        QTest::newRow("replaces a lone opening tag") << "[red]x" << 2 << "[blue]x[/blue]";
        QTest::newRow("lone closing tag stays") << "x[/red]" << 2 << "[blue]x[/red][/blue]";
        QTest::newRow("only the first pair goes") << "[red]a[/red] [red]b[/red]" << 0 << "a [red]b[/red]";
        // Matching is case-sensitive: "[RED]" is not taken for the red tag, so index 3 wraps it as
        // it stands.
        QTest::newRow("other letter case is no tag") << "[RED]a[/RED]" << 3 << "[red][RED]a[/RED][/red]";
        QTest::newRow("empty text gets the bare pair") << "" << 8 << "[yellow][/yellow]";
        // Both the green and the white pair are removed before black (index 1) wraps the rest, so
        // the first pair of each colour goes, not just one pair overall.
        QTest::newRow("every colour's first pair goes")
            << "[green][white]x[/white][/green]" << 1 << "[black]x[/black]";
        // A single trailing CR is taken off before wrapping and put back after the closing tag. A
        // CR inside the text (next row) stays within the tags.
        QTest::newRow("paragraph end put back") << "x\r" << 9 << "[green]x[/green]\r";
        QTest::newRow("line break inside is text") << "a\rb\r" << 10 << "[white]a\rb\r[/white]";
    }
    void templateColour()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, result);
        QCOMPARE(ApplyTemplateColour(text, index), result);
    }

    // The names carry a leading blank, as the dialog shows them. Entry 0, the automatic one, has
    // empty open and close tags, which is why index 0 in the rows above only strips.
    void colourTableReadsAsTheDialogLists()
    {
        QCOMPARE(Colours().size(), size_t(11));
        QCOMPARE(Colours()[0].name, QStringLiteral(" Automatisch"));
        QVERIFY(Colours()[0].open.isEmpty() && Colours()[0].close.isEmpty());
        QCOMPARE(Colours()[9].name, QStringLiteral(" Grün"));
        QCOMPARE(Colours()[9].open, QStringLiteral("[green]"));
        QCOMPARE(Colours()[4].swatch, quint32(0x980065));
    }

    // The bool column picks ToggleBold or ToggleEmphasis. If the text starts with an opening tag,
    // the tags are removed, even when no closing tag follows. Otherwise the text is wrapped, and a
    // lone closing tag counts as text. Unlike ApplyTemplateColour, bold leaves empty text empty.
    void toggles_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("bold off") << true << "[b]a[/b]"
                                  << "a";
        QTest::newRow("bold on over a lone closing tag") << true << "a[/b]"
                                                         << "[b]a[/b][/b]";
        QTest::newRow("bold off without closing tag") << true << "[b]a"
                                                      << "a";
        QTest::newRow("bold keeps the paragraph end") << true << "abc\r"
                                                      << "[b]abc[/b]\r";
        QTest::newRow("bold takes several lines whole") << true << "a\rb\r"
                                                        << "[b]a\rb\r[/b]";
        QTest::newRow("bold leaves empty text") << true << ""
                                                << "";
        QTest::newRow("emphasis off") << false << "<em>a</em>"
                                      << "a";
        QTest::newRow("emphasis on") << false << "a"
                                     << "<em>a</em>";
    }
    void toggles()
    {
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(bold ? ToggleBold(text) : ToggleEmphasis(text), result);
    }

    // Captions pick entries of NotesColours(). The colours wrap even over existing tags. Black
    // instead strips the red, yellow, blue and purple tags in any letter case, but leaves green
    // alone.
    void notesColours_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("red wraps empty text") << "Rot"
                                              << ""
                                              << "[red][/red]";
        QTest::newRow("purple wraps over tags") << "Purpur"
                                                << "[red]x[/red]"
                                                << "[purple][red]x[/red][/purple]";
        QTest::newRow("black strips any case") << "Schwarz"
                                               << "[RED]a[/Red] [green]b[/green]"
                                               << "a [green]b[/green]";
        QTest::newRow("black strips all four") << "Schwarz"
                                               << "[yellow]1[/yellow][blue]2[/blue][purple]3[/PURPLE]"
                                               << "123";
        QTest::newRow("black keeps a paragraph end") << "Schwarz"
                                                     << "[red]a[/red]\r"
                                                     << "a\r";
    }
    void notesColours()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, result);
        // The entry is looked up by caption. QVERIFY returns from the test when none is found, so
        // *colour is never the end iterator.
        const auto &colours = NotesColours();
        const auto colour = std::find_if(colours.begin(), colours.end(),
                                         [&](const NotesColour &c) { return c.caption == caption; });
        QVERIFY(colour != colours.end());
        QCOMPARE(ApplyNotesColour(text, *colour), result);
    }

    // A code with no inner brackets cannot contain another code, and the QSet size of 28 proves
    // that no two codes are equal.
    void smilieCodesAreDistinctAndWhole()
    {
        const auto &smilies = SmiliesInConversionOrder();
        QCOMPARE(smilies.size(), size_t(28));
        QSet<QString> codes;
        for (const Smilie &s : smilies) {
            QVERIFY2(s.code.startsWith(u'[') && s.code.endsWith(u']'), qPrintable(s.code));
            QVERIFY2(!s.code.mid(1).chopped(1).contains(u'[') && !s.code.mid(1).chopped(1).contains(u']'),
                     qPrintable(s.code));
            codes.insert(s.code);
        }
        QCOMPARE(codes.size(), 28);
        QCOMPARE(smilies[24].code, QStringLiteral("[|)]"));
    }

    // Each palette code must exist in the conversion table. The places are keyed as "column/row"
    // strings, so a set size of 20 means no two entries share a cell.
    void paletteOffersTwentyCodesOfTheTable()
    {
        const auto &palette = PaletteSmilies();
        QCOMPARE(palette.size(), size_t(20));
        QSet<QString> places;
        for (const PaletteSmilie &p : palette) {
            const auto &all = SmiliesInConversionOrder();
            QVERIFY2(std::any_of(all.begin(), all.end(), [&](const Smilie &s) { return s.code == p.code; }),
                     qPrintable(p.code));
            places.insert(QStringLiteral("%1/%2").arg(p.column).arg(p.row));
        }
        QCOMPARE(places.size(), 20);
        QCOMPARE(palette.front().code, QStringLiteral("[:)]"));
        QCOMPARE(palette.back().label, QStringLiteral("question"));
    }

    // The nine extra names are icons beyond the smilie table. All names use backslashes, so
    // ImagePath must resolve that separator to a real file under the data folder.
    void everyPictureShips()
    {
        const QString data = QStringLiteral(WENDRIX_SOURCE_DIR "/data");
        QStringList names;
        for (const Smilie &s : SmiliesInConversionOrder())
            names << s.imageFile;
        names << "Smilies\\icon_sad.gif"
              << "Smilies\\icon_note.gif"
              << "Smilies\\icon_remove.gif"
              << "Smilies\\icon_needsmaint.gif"
              << "Smilies\\icon_rsvp.gif"
              << "Smilies\\icon_attended.gif"
              << "Smilies\\icon_camera.gif"
              << "Smilies\\icon_event.gif"
              << "Smilies\\icon_webcam.gif";
        for (const QString &name : names) {
            const QFileInfo file(ImagePath(data, name));
            QVERIFY2(file.isFile(), qPrintable(file.filePath()));
            QFile gif(file.filePath());
            QVERIFY(gif.open(QIODevice::ReadOnly));
            // GIF files begin with "GIF87a" or "GIF89a", so "GIF8" in the first six bytes accepts
            // both.
            QVERIFY2(gif.read(6).startsWith("GIF8"), qPrintable(name));
        }
    }
};

QTEST_APPLESS_MAIN(TestMarkup)
#include "tst_markup.moc"
