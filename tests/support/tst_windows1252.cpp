/*
 * Checks the byte-to-text codec in both directions. Decoding all 256 byte values must give 256
 * characters that encode back to the same bytes. Chosen bytes decode to the characters the rows
 * name. Encoding replaces each character that has no byte with one '?' and clears the fits flag,
 * and canEncode must agree with that flag.
 */
#include "support/windows1252.h"

#include <QTest>

class TestWindows1252 : public QObject
{
    Q_OBJECT

private slots:
    void everyByteIsOneCharacterAndComesBack()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = Windows1252::decode(all);
        QCOMPARE(text.size(), 256);
        bool fits = false;
        QCOMPARE(Windows1252::encode(text, &fits), all);
        QVERIFY(fits);
    }

    void decodesTheSpecialRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("quotes") << QByteArray("\x84\x93") << QStringLiteral("„“");
        // Byte 0x81 has no character of its own, so it decodes to the control character with the
        // same number; this keeps the all-bytes round trip exact.
        QTest::newRow("unassigned byte keeps its control") << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("umlauts as Latin-1") << QByteArray("\xE4\xF6\xFC\xDF") << QStringLiteral("äöüß");
    }
    void decodesTheSpecialRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Windows1252::decode(bytes), text);
    }

    void substitutesWhatDoesNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fits");
        // The byte literal is split so that a hex escape cannot swallow the next hex digit:
        // "\xDFe" would read as one escape, and so would "\x805".
        QTest::newRow("Latin-1 and euro fit") << QStringLiteral("Grüße €5")
                                              << QByteArray("Gr\xFC\xDF"
                                                            "e \x80"
                                                            "5")
                                              << true;
        QTest::newRow("Polish letters") << QStringLiteral("łęk") << QByteArray("??k") << false;
        // The emoji is two UTF-16 units but becomes a single '?', so substitution works per code
        // point.
        QTest::newRow("emoji is one substitute")
            << QStringLiteral("a\U0001F600b") << QByteArray("a?b") << false;
        QTest::newRow("zero character fits") << QString(QChar(0)) << QByteArray(1, '\0') << true;
    }
    void substitutesWhatDoesNotFit()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fits);
        // Starting from the opposite of the expected flag means the comparison below passes only
        // if encode really writes the flag.
        bool actualFits = !fits;
        QCOMPARE(Windows1252::encode(text, &actualFits), bytes);
        QCOMPARE(actualFits, fits);
        QCOMPARE(Windows1252::canEncode(text), fits);
    }
};

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
