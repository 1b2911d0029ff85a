/*
 * Tests the password functions of CryptoTools. EncodeGroups and DecodeGroups turn bytes into text
 * and back. EncryptText and DecryptText store bytes under a 16-bit key. Fixed tables pin the exact
 * output for SitePasswordKey, so values stored earlier still decode. A seeded random round trip, a
 * length table, a check that a change spreads through ScrambleBytes, and damaged input cover the
 * rest.
 */
#include "support/passwordcipher.h"

#include <QRandomGenerator>
#include <QTest>

using namespace CryptoTools;

class TestPasswordCipher : public QObject
{
    Q_OBJECT

private slots:
    void encodesGroupsLowBitsFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("one byte") << QByteArray("a") << QByteArray("hB");
        QTest::newRow("two bytes") << QByteArray("ab") << QByteArray("hJG");
        QTest::newRow("three bytes") << QByteArray("abc") << QByteArray("hJ2Y");
        QTest::newRow("four bytes") << QByteArray("abca") << QByteArray("hJ2YhB");
    }
    void encodesGroupsLowBitsFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        // Each row is checked in both directions, so encoding and decoding must stay exact
        // inverses.
        QCOMPARE(EncodeGroups(bytes), text);
        QCOMPARE(DecodeGroups(text), bytes);
    }

    // Stored values an earlier run wrote under the site password key.
    void enciphersUnderTheSiteKey_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("b3ZG");
        QTest::newRow("digits") << QByteArray("Geheim123") << QByteArray("9TlId0lKeIbA");
        QTest::newRow("umlaut byte") << QByteArray("Passw\xF6rt") << QByteArray("qDL/u8tnnsD");
    }
    void enciphersUnderTheSiteKey()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, stored);
        // These exact strings tie the code to values already stored; any change to the key
        // handling or the alphabet breaks these rows.
        QCOMPARE(EncryptText(plain, SitePasswordKey), stored);
        QCOMPARE(DecryptText(stored, SitePasswordKey), plain);
    }

    void storedLengthFollowsTheGroups()
    {
        // Three bytes give four characters, and a remainder of one or two bytes gives two or
        // three. For example, n=5 gives 4+3=7.
        const QList<int> expected = {0, 2, 3, 4, 6, 7, 8};
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(EncryptText(QByteArray(n, 'x'), SitePasswordKey).size(), expected[n]);
    }

    void roundTripsAnyBytesUnderAnyKey()
    {
        // The fixed seed makes all 500 rounds repeat identically on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(20161225);
        for (int round = 0; round < 500; ++round) {
            // Plain texts of 0 to 39 bytes of any value, the empty text included.
            QByteArray plain(int(random.bounded(40)), Qt::Uninitialized);
            for (char &b : plain)
                b = static_cast<char>(random.bounded(256));
            // Keys are drawn from the whole 16-bit range.
            const auto key = static_cast<quint16>(random.bounded(65536));
            const QByteArray stored = EncryptText(plain, key);
            // Every stored character must be a letter, a digit, '+' or '/'. A failure prints the
            // stored text.
            for (const char c : stored)
                QVERIFY2(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/',
                         stored.constData());
            QCOMPARE(DecryptText(stored, key), plain);
        }
    }

    void aChangedByteChangesEveryLaterOne()
    {
        // The two inputs differ only at index 3. The first three scrambled bytes must agree, and
        // every byte from index 3 on must differ, so one changed byte carries through to the end.
        const QByteArray a = ScrambleBytes("geocaching", SitePasswordKey);
        const QByteArray b = ScrambleBytes("geoCaching", SitePasswordKey);
        QCOMPARE(a.left(3), b.left(3));
        for (int i = 3; i < a.size(); ++i)
            QVERIFY2(a[i] != b[i], qPrintable(QString::number(i)));
    }

    void decodesDamagedStoredText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The first four characters make three bytes. The lone fifth cannot complete a byte and is
        // dropped.
        QTest::newRow("lone final character gives nothing") << QByteArray("hJ2Yh") << QByteArray("abc");
        // '=' counts as 0, and with 'A' the two characters give one byte, here zero.
        QTest::newRow("characters outside the alphabet count 0") << QByteArray("=A") << QByteArray(1, '\0');
    }
    void decodesDamagedStoredText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodeGroups(text), bytes);
    }
};

QTEST_APPLESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
