// Started as root with Chromium's sandbox on, the whole process would end: the browser engine
// stays off then, and only then.

#include "site/enginepermission.h"

#include <QTest>

// Checks BrowserEngineRefusal, which takes whether the process is root, the sandbox environment
// variable and the engine's flag string, and returns a non-empty message when the engine must stay
// off. As the table shows, only root is refused, unless the variable is "1" (not "0") or the flags
// contain --no-sandbox.
class TestEnginePermission : public QObject
{
    Q_OBJECT

private slots:
    void engineStaysOffOnlyForRootWithTheSandbox_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("sandboxVariable");
        QTest::addColumn<QString>("chromiumFlags");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a normal user") << false << QString() << QString() << false;
        QTest::newRow("a normal user, sandbox off") << false << "1" << QString() << false;
        QTest::newRow("root") << true << QString() << QString() << true;
        QTest::newRow("root, variable set") << true << "1" << QString() << false;
        QTest::newRow("root, variable 0 keeps it on") << true << "0" << QString() << true;
        QTest::newRow("root, --no-sandbox among the flags")
            << true << QString() << "--disable-gpu --no-sandbox" << false;
        // Flags are matched as whole words, so --no-sandboxes does not turn the sandbox off.
        QTest::newRow("root, another flag") << true << QString() << "--no-sandboxes" << true;
    }
    void engineStaysOffOnlyForRootWithTheSandbox()
    {
        QFETCH(bool, root);
        QFETCH(QString, sandboxVariable);
        QFETCH(QString, chromiumFlags);
        QFETCH(bool, refused);
        const QString refusal = BrowserEngineRefusal(root, sandboxVariable, chromiumFlags);
        QCOMPARE(!refusal.isEmpty(), refused);
        // A refusal must say why and give a way out: it names root and the variable setting that
        // disables the sandbox.
        if (refused) {
            QVERIFY(refusal.contains(QLatin1String("root")));
            QVERIFY(refusal.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")));
        }
    }
};

QTEST_GUILESS_MAIN(TestEnginePermission)
#include "tst_enginepermission.moc"
