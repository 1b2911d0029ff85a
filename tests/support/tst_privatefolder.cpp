// The folders that hold the user's own files (the recovery copy, the preview, the settings,
// fetched updates) are the user's alone, made so when they are missing or left open.

#include "plantedlinks.h"
#include "support/privatefolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    void madeOrMadePrivate_data()
    {
        QTest::addColumn<int>("before"); // -1: missing, with the folder above it
        QTest::newRow("missing, the folder above too") << -1;
        QTest::newRow("left open to the group and others to read") << 0755;
        QTest::newRow("left open to everyone to write") << 0777;
    }
    void madeOrMadePrivate()
    {
        QFETCH(int, before);
        QTemporaryDir dir;
        // The folder is two levels deep, so the "missing" row also checks the parent that is made
        // on the way.
        const QString folder = dir.filePath("Orbel/Wendrix");
        if (before >= 0) {
            QVERIFY(QDir().mkpath(folder));
            // chmod sets the exact starting mode, unaffected by the umask.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(before)) == 0);
        }
        // With umask 0, a 0700 result must come from PrivateFolder itself and not from a strict
        // umask. The old mask is put back before any check can return.
        const mode_t previousMask = ::umask(0);
        QString error;
        const QString made = PrivateFolder(folder, &error);
        ::umask(previousMask);
        QCOMPARE(error, QString());
        QCOMPARE(made, folder);
        QCOMPARE(Planted::ModeOf(folder), 0700);
        // The parent made on the way must be owner-only as well: 0700, not the usual default.
        if (before < 0)
            QCOMPARE(Planted::ModeOf(dir.filePath("Orbel")), 0700);
    }

    // What another user has or could have made is not taken, and not changed either.
    void refused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another user's folder") << "other"
                                               << "Der Ordner gehört einem anderen Benutzer.";
        QTest::newRow("a link to a folder") << "link"
                                            << "Dort liegt kein Ordner, sondern eine Verknüpfung oder Datei.";
        QTest::newRow("a folder for everyone") << "shared"
                                               << "Der Ordner ist für alle Benutzer gemeinsam.";
    }
    void refused()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        // Giving a folder to another user needs root; without root the row is skipped, not failed.
        if (what == "other" && !Planted::CanActAsAnotherUser())
            QSKIP("a folder of another user can only be made by root");
        QTemporaryDir dir;
        const QString folder = dir.filePath("Wendrix");
        if (what == "link") {
            QVERIFY(QDir().mkpath(dir.filePath("anderswo")));
            // The link leads to a real folder, so only the kind of entry at the name causes the
            // refusal.
            QVERIFY(QFile::link(dir.filePath("anderswo"), folder));
        } else if (what == "shared") {
            Planted::SharedFolder(folder);
        } else {
            QVERIFY(QDir().mkpath(folder));
            // 0755 is a mode PrivateFolder would fix for an own folder, as madeOrMadePrivate
            // shows, so the refusal here rests on the owner alone.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            QVERIFY(Planted::GiveToAnotherUser(folder));
        }
        // The mode is recorded so the last check can prove that a refused folder is left as it
        // was.
        const int modeBefore = Planted::ModeOf(folder);
        QString error;
        // A refusal returns an empty path and puts into error a message that holds the folder and
        // the row's reason.
        QCOMPARE(PrivateFolder(folder, &error), QString());
        QCOMPARE(
            error,
            QStringLiteral("Der Ordner \"%1\" lässt sich nicht nur für Sie anlegen: %2").arg(folder, reason));
        QCOMPARE(Planted::ModeOf(folder), modeBefore);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
