/*
 * Checks ShortenPath, which fits a path into a width by turning leading folders into "..." one at
 * a time from the front. It then drops the drive or root, and finally returns the bare last name
 * even when that still does not fit. The width function counts one unit per character, so each
 * row's width is a character count. The separator argument runs the same rules on backslash and
 * slash paths.
 */
#include "shell/pathshortening.h"

#include <QTest>

namespace {

// One unit per character, so widths read as lengths.
int length(const QString &text)
{
    return static_cast<int>(text.size());
}

} // namespace

class TestPathShortening : public QObject
{
    Q_OBJECT

private slots:
    void shortensLeadingFoldersFirst_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        const QString windows = QStringLiteral("C:\\Daten\\Caches\\Felder\\notes.txt");
        // The Windows path is 32 characters. At 31, "Daten" becomes "..." for 30. At 29, "Caches"
        // goes too (23). At 22 only "C:\...\notes.txt" (16) fits. At 15 the drive goes (13). At 12
        // or less only "notes.txt" (9) is left.
        QTest::newRow("fits") << windows << QChar(u'\\') << 32 << windows;
        QTest::newRow("first folder")
            << windows << QChar(u'\\') << 31 << QStringLiteral("C:\\...\\Caches\\Felder\\notes.txt");
        QTest::newRow("second folder")
            << windows << QChar(u'\\') << 29 << QStringLiteral("C:\\...\\Felder\\notes.txt");
        QTest::newRow("every folder")
            << windows << QChar(u'\\') << 22 << QStringLiteral("C:\\...\\notes.txt");
        QTest::newRow("drive") << windows << QChar(u'\\') << 15 << QStringLiteral("...\\notes.txt");
        QTest::newRow("name alone") << windows << QChar(u'\\') << 12 << QStringLiteral("notes.txt");
        QTest::newRow("name alone, even when too wide")
            << windows << QChar(u'\\') << 3 << QStringLiteral("notes.txt");

        const QString home = QStringLiteral("/home/anna/Caches/Felder");
        // The slash path is 24 characters, and "home" to "..." saves one, giving 23. With a slash,
        // "C:" gets no drive step: it is dropped like a folder, so 13 characters at width 12
        // become ".../b/Felder".
        QTest::newRow("slash: fits") << home << QChar(u'/') << 24 << home;
        QTest::newRow("slash: first folder")
            << home << QChar(u'/') << 23 << QStringLiteral("/.../anna/Caches/Felder");
        QTest::newRow("slash: every folder") << home << QChar(u'/') << 12 << QStringLiteral("/.../Felder");
        QTest::newRow("slash: root goes") << home << QChar(u'/') << 10 << QStringLiteral(".../Felder");
        QTest::newRow("slash: name alone") << home << QChar(u'/') << 6 << QStringLiteral("Felder");
        QTest::newRow("slash: no drive step")
            << QStringLiteral("C:/a/b/Felder") << QChar(u'/') << 12 << QStringLiteral(".../b/Felder");
        QTest::newRow("empty") << QString() << QChar(u'/') << 0 << QString();
        QTest::newRow("in the root") << QStringLiteral("/notes.txt") << QChar(u'/') << 4
                                     << QStringLiteral("notes.txt");
    }
    void shortensLeadingFoldersFirst()
    {
        QFETCH(QString, path);
        QFETCH(QChar, separator);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ShortenPath(path, width, length, separator), expected);
    }
};

QTEST_GUILESS_MAIN(TestPathShortening)
#include "tst_pathshortening.moc"
