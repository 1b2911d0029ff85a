#include "compose/rtf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// The exact bytes Document writes before the body: code page 1252, one font, a colour table with
// one entry, then size, colour 1 and bold. withHeader only appends, so each expected body must end
// with the closing brace itself.
const QByteArray Header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}"
                          "{\\colortbl ;\\red0\\green0\\blue128;}\\f0\\fs20\\cf1\\b ";

QByteArray withHeader(const char *body)
{
    return Header + body;
}

// The order matters. CR LF becomes LF first, so it is not seen as two breaks. Lone CRs then become
// LF, and every LF finally becomes CR LF. Example: "a\rb\r\nc" becomes "a\nb\nc" and then
// "a\r\nb\r\nc".
QString withCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// qFatal ends the whole run when a fixture is missing, rather than comparing against empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// bounded(30) yields 0 to 29 pieces. The pieces mix ASCII, code-page and non-code-page letters,
// emoji with a skin-tone modifier, RTF syntax written as literal text, all three line-break
// spellings, and control characters. The generator is seeded by the caller, so a failing text
// repeats on every run.
QString randomText(QRandomGenerator &random)
{
    static const QStringList pieces = {
        "a",  "Z",  "0",    " ",      "TFTC!",    "ä",      "ß",      "€", "„",     "\u00A0", "\u0081",  "ł",
        "ę",  "Ż",  "ś",    "😀",      "👍🏽", "\\",     "{",      "}", "\\par", "{\\b}",  "?",       "\t",
        "\r", "\n", "\r\n", "\u4E2D", "\u0001",   "\u007F", "\u2011", "-", "'",     "\\'e4",  "\\u252?", "9",
    };
    QString text;
    const int length = random.bounded(30);
    for (int k = 0; k < length; ++k)
        text += pieces.at(random.bounded(pieces.size()));
    return text;
}

#if defined(QT_NO_DEBUG) && !defined(__SANITIZE_ADDRESS__)
// Milliseconds allowed for reading one megabyte; see readsAMegabyteQuickly.
constexpr qint64 MegabyteMilliseconds = 50;
#else
// Unoptimised and sanitized builds are many times slower.
constexpr qint64 MegabyteMilliseconds = 1000;
#endif

// Built from QChar(0), because a string literal would end at its first NUL.
const QString NulText = QString(QChar(0)) + QStringLiteral("a") + QChar(0);

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void readsTheText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("text of the outer group") << QByteArray("{\\rtf1 Hallo Welt}") << "Hallo Welt";
        // The blank after \b ends the word and is dropped; the second blank is text. "\b0 x" drops
        // its blank in the same way, giving " fettx".
        QTest::newRow("one blank ends a control word, a second is text")
            << QByteArray("{\\rtf1\\b  fett\\b0 x}") << " fettx";
        // \fi-340 is a word with parameter -340 and \f3 has 3, so neither leaves digits as text.
        // In \f-z no digit follows the minus, so "-z" is text.
        QTest::newRow("signed parameter; a minus without digits is text")
            << QByteArray("{\\rtf1\\fi-340x\\f3y\\f-z}") << "xy-z";
        QTest::newRow("nested groups keep their text") << QByteArray("{\\rtf1 a{\\b b{\\i c}}d}") << "abcd";
        QTest::newRow("escaped backslash and braces")
            << QByteArray("{\\rtf1 C:\\\\neu\\\\\\{x\\}}") << "C:\\neu\\{x}";
        QTest::newRow("non-breaking space, optional hyphen, non-breaking hyphen")
            << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << "a\u00A0bc\u2011d";
        // \'e41 takes only two hex digits, so the "1" is ordinary text. Both letter cases of hex
        // are accepted.
        QTest::newRow("hex bytes in Windows-1252 by default")
            << QByteArray("{\\rtf1\\ansi Gr\\'fc\\'DFe \\'80 \\'84x\\'93\\'e41}") << "Grüße € „x“ä1";
        QTest::newRow("code page from \\ansicpg")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'b3\\'ea\\'9c}") << "łęś";
        QTest::newRow("double-byte code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}") << "あい";
        QTest::newRow("unknown code page reads as Windows-1252")
            << QByteArray("{\\rtf1\\ansi\\ansicpg4711 \\'e4\\'80}") << "ä€";
        QTest::newRow("\\u skips one fallback character")
            << QByteArray("{\\rtf1 Dzi\\u281?kuj\\u281\\'3f}") << "Dziękuję";
        QTest::newRow("\\u with a negative value") << QByteArray("{\\rtf1 \\u-1279?x}") << "\uFB01x";
        // A negative value is read as an unsigned 16-bit unit: -10179 + 65536 = 55357 (0xD83D) and
        // -8704 + 65536 = 56832 (0xDE00). Together they form one surrogate pair.
        QTest::newRow("surrogate pair from two \\u")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704?!}") << "\U0001F600!";
        QTest::newRow("surrogates as positive values")
            << QByteArray("{\\rtf1 \\uc0 \\u55357\\uc1 \\u56832\\'3f!}") << "\U0001F600!";
        QTest::newRow("\\uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u252 x}") << "üx";
        QTest::newRow("\\uc2 skips two, a hex byte counts as one")
            << QByteArray("{\\rtf1\\uc2\\u252\\'fc?x\\u252 uex}") << "üxüx";
        QTest::newRow("the skipped characters may be in the following text")
            << QByteArray("{\\rtf1\\uc3 \\u8364 EURx}") << "€x";
        QTest::newRow("\\uc holds for its group only")
            << QByteArray("{\\rtf1{\\uc2\\u252\\'fc\\'fc}\\u252\\'fcx}") << "üüx";
        // The skip count of 4 is cut short by the brace, so "x" and "y" are kept.
        QTest::newRow("a brace ends the fallback") << QByteArray("{\\rtf1\\uc4\\u252{x}y}") << "üxy";
        // \loch and \f3 are not counted, so the fallback of one is the \'80 that follows them.
        QTest::newRow("control words inside the fallback are no characters")
            << QByteArray("{\\rtf1\\u8364\\loch\\f3 \\'80x}") << "€x";
        // Only the last \par is dropped, so the text ends without a line break. \line always
        // yields CR LF.
        QTest::newRow("\\par and \\line are CR LF, the last \\par adds none")
            << QByteArray("{\\rtf1 a\\par b\\line c\\par }") << "a\r\nb\r\nc";
        QTest::newRow("empty paragraphs stay, also before the last \\par")
            << QByteArray("{\\rtf1 a\\par\\par b\\par\\par}") << "a\r\n\r\nb\r\n";
        QTest::newRow("a \\line at the end stays") << QByteArray("{\\rtf1 a\\line}") << "a\r\n";
        // Formatting words, empty groups and skipped groups after the last \par are no text, so
        // that \par still counts as last.
        QTest::newRow("the last \\par may be followed by formatting")
            << QByteArray("{\\rtf1 a\\par\\pard\\plain{\\b }{\\*\\x y}}") << "a";
        QTest::newRow("backslash before a raw line break is a paragraph mark")
            << QByteArray("{\\rtf1 a\\\r\nb\\\nc}") << "a\r\nb\r\nc";
        QTest::newRow("tab and typographic characters")
            << QByteArray("{\\rtf1\\tab\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote x}")
            << "\t\u2014\u2013\u2022\u2018\u2019\u201C\u201Dx";
        // The blank after \bin5 ends the word. The next five bytes "}{\x}" are skipped raw, so
        // their braces do not change the nesting.
        QTest::newRow("\\bin skips raw bytes, braces too") << QByteArray("{\\rtf1 a\\bin5 }{\\x}b}") << "ab";
        QTest::newRow("raw line breaks are no text") << QByteArray("{\\rtf1 a\r\nb\nc\rd\r\n}") << "abcd";
        QTest::newRow("unknown control words and symbols")
            << QByteArray("{\\rtf1 a\\foo12 b\\|c\\:d}") << "abcd";
        // Only the first top-level group is read; bytes before it and any later groups are
        // ignored.
        QTest::newRow("text outside the outer group") << QByteArray("vorher{\\rtf1 a}nachher{b}") << "a";
        QTest::newRow("\\* skips its group")
            << QByteArray("{\\rtf1 a{\\*\\bkmkstart x}b{\\*\\unknown{c}d}e}") << "abe";
        QTest::newRow("field shows its result, not its instruction")
            << QByteArray("{\\rtf1 Link: {\\field{\\*\\fldinst HYPERLINK \"https://x\" }{\\fldrslt {GC1}}}!}")
            << "Link: GC1!";
        QTest::newRow("header, fonts and picture around the text")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\info{\\title T}}"
                          "{\\header Kopf\\par}a{\\pict\\pngblip 89504e47\\bin2 }}}b}")
            << "ab";
    }
    void readsTheText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(Rtf::PlainText(rtf), text);
    }

    void skipsEveryDestination_data()
    {
        QTest::addColumn<QByteArray>("word");
        const QByteArray words = "fonttbl colortbl stylesheet info pict object header footer headerl "
                                 "headerr footerl footerr footnote fldinst listtable listoverridetable "
                                 "revtbl rsidtbl generator xmlnsdecl themedata colorschememapping "
                                 "latentstyles datastore mmathPr";
        for (const QByteArray &word : words.split(' '))
            QTest::newRow(word.constData()) << word;
    }
    void skipsEveryDestination()
    {
        QFETCH(QByteArray, word);
        QCOMPARE(Rtf::PlainText(QByteArray("{\\rtf1 a{\\" + word + " b{c\\par}\\'e4\\u252?d}e}")),
                 QStringLiteral("ae"));
    }

    void writesTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("empty text has no paragraph") << "" << withHeader("}");
        QTest::newRow("every line ends with \\par and CR LF")
            << "a\nb\rc\r\nd" << withHeader("a\\par\r\nb\\par\r\nc\\par\r\nd\\par\r\n}");
        QTest::newRow("a final line break is an empty last line") << "abc\r\n"
                                                                  << withHeader("abc\\par\r\n\\par\r\n}");
        QTest::newRow("escapes") << "{Kopf}\\\t1" << withHeader("\\{Kopf\\}\\\\\\tab 1\\par\r\n}");
        QTest::newRow("code page bytes in lower-case hex, the rest as \\u")
            << "äÄ€ł\u00A0\U0001F600"
            << withHeader("\\'e4\\'c4\\'80\\u322?\\'a0\\u-10179?\\u-8704?\\par\r\n}");
        // NulText.left(1) is the single NUL character; the expected body writes it as the hex byte
        // 00.
        QTest::newRow("control characters as hex bytes") << QString(NulText.left(1) + "\u0001\u001F\u007F")
                                                         << withHeader("\\'00\\'01\\'1f\\'7f\\par\r\n}");
    }
    void writesTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, rtf);
        QCOMPARE(Rtf::Document(text), rtf);
    }

    void readsBackWhatItWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << "";
        QTest::newRow("a final line break") << "abc\r\n";
        QTest::newRow("only line breaks, lone CR and LF") << "\r\n\r\n\n\r";
        QTest::newRow("blank lines in the middle") << "a\r\n\r\n\r\nb";
        QTest::newRow("braces and backslashes") << "{Kopf} \\ \\\\{x}\\\r\n}";
        QTest::newRow("digits and blanks after escapes") << "ä1\t2ł3\U0001F6004\t  x\\par";
        QTest::newRow("question mark after a \\u character") << "ł?ł??";
        QTest::newRow("Windows-1252 and its unassigned bytes") << "Grüße € „“ … ‰ Œ \u0081\u0080\u009D";
        QTest::newRow("Polish") << "Zażółć gęślą jaźń\r\nŁÓDŹ";
        QTest::newRow("outside the Basic Multilingual Plane") << "\U0001F600\U0001F44D\U0001F3FD";
        QTest::newRow("zero and control characters") << QString(NulText + "\u0001\u001B\u007F");
        QTest::newRow("lone surrogates") << QString(QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00));
    }
    // Reading back returns CR LF for each line break, however it was spelled, hence withCrLf on
    // the expected side.
    void readsBackWhatItWrites()
    {
        QFETCH(QString, text);
        QCOMPARE(Rtf::PlainText(Rtf::Document(text)), withCrLf(text));
    }

    // QCOMPARE sits inside the if, so passing iterations produce no output. The first mismatch
    // reports both texts and ends the test.
    void readsBackRandomTexts()
    {
        QRandomGenerator random(20161002);
        for (int k = 0; k < 2000; ++k) {
            const QString text = randomText(random);
            const QString back = Rtf::PlainText(Rtf::Document(text));
            if (back != withCrLf(text))
                QCOMPARE(back, withCrLf(text));
        }
    }

    // Blanks, tabs, line breaks and a UTF-8 byte-order mark may come before "{\rtf". The signature
    // itself is case-sensitive, must be complete, and may have nothing inside it.
    void recognisesRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("document") << QByteArray("{\\rtf1\\ansi x}") << true;
        QTest::newRow("just the start") << QByteArray("{\\rtf") << true;
        QTest::newRow("after blanks and line breaks") << QByteArray(" \r\n\t\n {\\rtf1}") << true;
        QTest::newRow("after a UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF\r\n{\\rtf1}") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("plain text") << QByteArray("Hallo {\\rtf1}") << false;
        QTest::newRow("cut short") << QByteArray("{\\rt") << false;
        QTest::newRow("blank inside the opening") << QByteArray("{ \\rtf1}") << false;
        QTest::newRow("upper case") << QByteArray("{\\RTF1}") << false;
        QTest::newRow("other byte-order mark") << QByteArray("\xFF\xFE{\\rtf1}") << false;
    }
    void recognisesRtf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rtf);
        QCOMPARE(Rtf::IsRtf(bytes), rtf);
    }

    void readsWhatCanBeReadOfDamagedRtf_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("closing braces missing") << QByteArray("{\\rtf1 ab{\\b cd\\par ") << "abcd";
        QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 ab\\pa") << "ab";
        QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 ab\\") << "ab";
        QTest::newRow("cut in a skipped group") << QByteArray("{\\rtf1 a{\\fonttbl{\\f0 Ari") << "a";
        // Text after the outer group closes is ignored, even when extra closing braces follow.
        QTest::newRow("more closing braces than opening") << QByteArray("{\\rtf1 a}}}b{c}") << "a";
        QTest::newRow("\\u at the end") << QByteArray("{\\rtf1 a\\u") << "a";
        QTest::newRow("\\u with its number at the end") << QByteArray("{\\rtf1 a\\u252") << "aü";
        QTest::newRow("\\u without a number") << QByteArray("{\\rtf1 a\\u b}") << "ab";
        QTest::newRow("\\u out of range")
            << QByteArray("{\\rtf1 \\u99999999999999999999?x\\u-70000?y}") << "\uFFFDx\uFFFDy";
        // The huge skip count does not pass the end of the group: "abc" is skipped, and the "d"
        // after the brace is read.
        QTest::newRow("huge \\uc ends at the group")
            << QByteArray("{\\rtf1{\\uc99999999999\\u252 abc}d}") << "üd";
        // "\'zz" has no hex digits, so "zz" is text. In "\'4}" only one digit precedes the brace,
        // so "4" is text too.
        QTest::newRow("\\' without hex digits") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << "azzb4";
        QTest::newRow("\\' at the end") << QByteArray("{\\rtf1 a\\'") << "a";
        QTest::newRow("\\' with one hex digit at the end") << QByteArray("{\\rtf1 a\\'e") << "ae";
        QTest::newRow("\\bin longer than the rest") << QByteArray("{\\rtf1 a\\bin99999999999 xyz") << "a";
        // A negative \bin skips no bytes.
        QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 a\\bin-5 xyz}") << "axyz";
        QTest::newRow("no group at all") << QByteArray("Hallo Welt") << "";
        QTest::newRow("nothing") << QByteArray() << "";
        // The explicit length of 11 keeps the embedded NUL, which the reader must return as a
        // character.
        QTest::newRow("zero bytes") << QByteArray("{\\rtf1 a\0b}", 11)
                                    << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        // There is no \rtf1 here, yet the first group's text is read. Text after the outer group
        // is still dropped.
        QTest::newRow("100,000 nested groups")
            << QByteArray(QByteArray(100'000, '{') + "tief" + QByteArray(100'000, '}') + "nachher") << "tief";
        QTest::newRow("100,000 groups never closed")
            << QByteArray(QByteArray(100'000, '{') + "tief") << "tief";
        // Each nested group opens with \*, so everything from the first one on is skipped, however
        // deep.
        QTest::newRow("100,000 nested skipped groups")
            << QByteArray("{\\rtf1 a" + QByteArray("{\\*").repeated(100'000) + "b") << "a";
    }
    void readsWhatCanBeReadOfDamagedRtf()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(Rtf::PlainText(rtf), text);
    }

    // One row per fixture subfolder, sorted by name. The QVERIFY2 in the data function fails the
    // test when no fixtures are found.
    void readsWhatWordProcessorsWrite_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir fixtures(QStringLiteral(WENDRIX_TEST_FIXTURES "/rtf"));
        const QStringList folders = fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY2(!folders.isEmpty(), qPrintable(fixtures.path()));
        for (const QString &folder : folders)
            QTest::newRow(qPrintable(folder)) << fixtures.filePath(folder);
    }
    void readsWhatWordProcessorsWrite()
    {
        QFETCH(QString, folder);
        const QByteArray rtf = readFile(folder + "/input.rtf");
        // The expected text ends without a line break, as the reader returns it.
        const QString expected = QString::fromUtf8(readFile(folder + "/expected.txt"));
        QVERIFY(Rtf::IsRtf(rtf));
        QCOMPARE(Rtf::PlainText(rtf), expected);
    }

    // Keeps the fixture written by this program byte-identical to Document's current output, so
    // the reading test above also covers the writer's format.
    void ourFixtureIsOurWritersOutput()
    {
        const QString folder = QStringLiteral(WENDRIX_TEST_FIXTURES "/rtf/written-by-wendrix");
        QCOMPARE(Rtf::Document(QString::fromUtf8(readFile(folder + "/expected.txt"))),
                 readFile(folder + "/input.rtf"));
    }

    void readsAMegabyteQuickly()
    {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\pict ";
        rtf += QByteArray("0123456789abcdef").repeated(16 * 1024) + "}";
        const QByteArray paragraph =
            "\\pard\\plain\\f0\\fs20{\\loch Gr\\u252\\'fc\\u223\\'dfe, "
            "\\{Kopf\\}\\tab Zeile mit Text und \\u322\\'3f\\u-10179?\\u-8704?.}\\par\r\n";
        while (rtf.size() < 1024 * 1024)
            rtf += paragraph;
        rtf += "}";
        // The best of three, so that a busy machine does not fail the test.
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QString text = Rtf::PlainText(rtf);
            fastest = std::min(fastest, timer.elapsed());
            QVERIFY(
                text.startsWith(QStringLiteral("Grüße, {Kopf}\tZeile mit Text und ł\U0001F600.\r\nGrüße")));
        }
        // The message shows the measured time when the limit is missed.
        QVERIFY2(fastest < MegabyteMilliseconds, qPrintable(QStringLiteral("%1 ms").arg(fastest)));
    }
};

// No QApplication is created; the reader and writer need none.
QTEST_APPLESS_MAIN(TestRtf)
#include "tst_rtf.moc"
