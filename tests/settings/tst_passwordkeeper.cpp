#include "settings/desktopkeyring.h"
#include "settings/passwordkeeper.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "standinkeyring.h"
#include "support/passwordcipher.h"
#include "support/windows1252.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Run three ways: as it is, with the stand-in keyring only; and by scripts/keyring-session on
// a private session bus, "present" with a GNOME keyring of its own, "absent" with none.
namespace {

constexpr int Patience = 20000;

QString keyringRun()
{
    return qEnvironmentVariable("WENDRIX_TEST_KEYRING");
}

// What the desktop's keyring holds under key, read by a keyring of its own.
struct Entry
{
    Keyring::Outcome outcome = Keyring::Outcome::Failed;
    QString text;
};

Entry readDirectly(const QString &key)
{
    Entry entry;
    bool answered = false;
    DesktopKeyring().Read(key, [&](Keyring::Outcome outcome, const QString &text) {
        entry = {outcome, text};
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, Patience))
        qFatal("the keyring did not answer");
    return entry;
}

QString knownPassword(PasswordKeeper &keeper)
{
    QString password;
    bool known = false;
    QObject context;
    keeper.WhenKnown(&context, [&](const QString &given) {
        password = given;
        known = true;
    });
    if (!QTest::qWaitFor([&] { return known; }, Patience))
        qFatal("the password never became known");
    return password;
}

} // namespace

class TestPasswordKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_location = {m_folder->filePath("Wendrix.ini")};
        m_settings = std::make_unique<SettingsStore>(QStringLiteral("/nirgends/Dokumente"), m_location);
        QVERIFY(m_settings->SaveAtClose().isEmpty());
        m_settings->Load();
        // A user name of its own per test: entries of one test never meet the next.
        m_settings->StoreUserName(QStringLiteral("Cacher-%1").arg(++m_run));
    }

    void keyringKeepsThePassword()
    {
        if (keyringRun() != QLatin1String("present"))
            QSKIP("needs scripts/keyring-session present");
        const QString user = m_settings->Text(Setting::Nickname);
        {
            PasswordKeeper keeper(*m_settings, MakeKeyring());
            QCOMPARE(knownPassword(keeper), QString());
            QCOMPARE(keeper.Where(), PasswordKeeper::Place::Keyring);
            keeper.Store(QStringLiteral("Geheim€ 1"), true);
            QTRY_COMPARE_WITH_TIMEOUT(readDirectly(user).text, QStringLiteral("Geheim€ 1"), Patience);
            // The cipher box asks for nothing the keyring would not do better: no copy in the file.
            QCOMPARE(stored("GCPW").toString(), QString());
            QCOMPARE(stored("GCPWCipher").toInt(), 0);
        }
        {
            PasswordKeeper nextRun(*m_settings, MakeKeyring());
            QCOMPARE(knownPassword(nextRun), QStringLiteral("Geheim€ 1"));
            nextRun.Store(QStringLiteral("Neu"), false);
            QTRY_COMPARE_WITH_TIMEOUT(readDirectly(user).text, QStringLiteral("Neu"), Patience);
            nextRun.Store(QString(), false);
            QTRY_COMPARE_WITH_TIMEOUT(int(readDirectly(user).outcome), int(Keyring::Outcome::NotFound),
                                      Patience);
        }
        PasswordKeeper cleared(*m_settings, MakeKeyring());
        QCOMPARE(knownPassword(cleared), QString());
        QCOMPARE(stored("GCPW").toString(), QString());
    }

    void renamingKeepsThePasswordShown()
    {
        if (keyringRun() != QLatin1String("present"))
            QSKIP("needs scripts/keyring-session present");
        PasswordKeeper keeper(*m_settings, MakeKeyring());
        keeper.Store(QStringLiteral("Geheim"), false);
        m_settings->StoreUserName(QStringLiteral("Umbenannt-%1").arg(m_run));
        keeper.UserNameChanged();
        QTRY_COMPARE_WITH_TIMEOUT(readDirectly(QStringLiteral("Umbenannt-%1").arg(m_run)).text,
                                  QStringLiteral("Geheim"), Patience);
    }

    void movesFromTheSettingsFile_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("cipher");
        QTest::newRow("plain") << QStringLiteral("Geheim€") << false;
        QTest::newRow("enciphered") << QStringLiteral("Geheim€") << true;
    }

    void movesFromTheSettingsFile()
    {
        if (keyringRun() != QLatin1String("present"))
            QSKIP("needs scripts/keyring-session present");
        QFETCH(QString, password);
        QFETCH(bool, cipher);
        QVERIFY(m_settings->StorePassword(password, cipher).isEmpty());
        QCOMPARE(stored("GCPWCipher").toInt(), cipher ? 1 : 0);
        {
            PasswordKeeper firstRun(*m_settings, MakeKeyring());
            QSignalSpy refused(&firstRun, &PasswordKeeper::keyringRefused);
            firstRun.MoveIntoKeyring();
            // Known at once from the file, while the keyring still writes.
            QCOMPARE(knownPassword(firstRun), password);
            QTRY_COMPARE_WITH_TIMEOUT(stored("GCPW").toString(), QString(), Patience);
            QCOMPARE(stored("GCPWCipher").toInt(), 0);
            QCOMPARE(firstRun.Where(), PasswordKeeper::Place::Keyring);
            QCOMPARE(refused.count(), 0);
        }
        QCOMPARE(readDirectly(m_settings->Text(Setting::Nickname)).text, password);
        PasswordKeeper secondRun(*m_settings, MakeKeyring());
        secondRun.MoveIntoKeyring();
        QCOMPARE(knownPassword(secondRun), password);
    }

    void worksWithoutAKeyring()
    {
        if (keyringRun() != QLatin1String("absent"))
            QSKIP("needs scripts/keyring-session absent");
        QVERIFY(m_settings->StorePassword(QStringLiteral("Geheim"), true).isEmpty());
        const QString before = stored("GCPW").toString();
        PasswordKeeper keeper(*m_settings, MakeKeyring());
        QSignalSpy refused(&keeper, &PasswordKeeper::keyringRefused);
        keeper.MoveIntoKeyring();
        QTRY_COMPARE_WITH_TIMEOUT(keeper.Where(), PasswordKeeper::Place::SettingsFile, Patience);
        QCOMPARE(knownPassword(keeper), QStringLiteral("Geheim"));
        QCOMPARE(stored("GCPW").toString(), before);
        QCOMPARE(stored("GCPWCipher").toInt(), 1);

        // Typed in the dialog: into the file, as the cipher box says.
        keeper.Store(QStringLiteral("Neu"), false);
        QTRY_COMPARE_WITH_TIMEOUT(stored("GCPW").toString(), QStringLiteral("Neu"), Patience);
        QCOMPARE(stored("GCPWCipher").toInt(), 0);
        QCOMPARE(refused.count(), 1);
        QVERIFY(keeper.WhereLine().contains(QStringLiteral("Einstellungsdatei")));

        // Another run that first needs the password: read from the file.
        PasswordKeeper nextRun(*m_settings, MakeKeyring());
        QCOMPARE(knownPassword(nextRun), QStringLiteral("Neu"));
    }

    // The keyring is there but takes nothing (locked, refused): the file keeps the password.
    void keepsTheFileWhenTheKeyringRefuses()
    {
        QVERIFY(m_settings->StorePassword(QStringLiteral("Alt"), true).isEmpty());
        const QString before = stored("GCPW").toString();
        PasswordKeeper keeper(*m_settings, std::make_unique<StandInKeyring>(Keyring::Outcome::Failed));
        QSignalSpy refused(&keeper, &PasswordKeeper::keyringRefused);
        QSignalSpy failed(&keeper, &PasswordKeeper::storeFailed);
        keeper.MoveIntoKeyring();
        QTRY_COMPARE(keeper.Where(), PasswordKeeper::Place::SettingsFile);
        QCOMPARE(stored("GCPW").toString(), before);
        QCOMPARE(stored("GCPWCipher").toInt(), 1);
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused.first().first().toString().contains(QStringLiteral("Einstellungsdatei")));

        // A new password typed now goes into the file, and the refusal is not told again.
        keeper.Store(QStringLiteral("Neu€"), true);
        QTRY_COMPARE(stored("GCPW").toString(),
                     QString::fromLatin1(CryptoTools::EncryptText(Windows1252::encode(QStringLiteral("Neu€")),
                                                                  CryptoTools::SitePasswordKey)));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(knownPassword(keeper), QStringLiteral("Neu€"));
    }

    // A keyring that refused once (locked, say) and takes the next password: the copy the file
    // kept meanwhile goes, or the next start would move the old password over the new one.
    void fileCopyGoesOnceTheKeyringTakesOne()
    {
        auto made = std::make_unique<StandInKeyring>(Keyring::Outcome::Failed);
        StandInKeyring *keyring = made.get();
        PasswordKeeper keeper(*m_settings, std::move(made));
        keeper.Store(QStringLiteral("Alt"), false);
        QTRY_COMPARE(stored("GCPW").toString(), QStringLiteral("Alt"));
        QCOMPARE(keeper.Where(), PasswordKeeper::Place::SettingsFile);

        keyring->writes = Keyring::Outcome::Done;
        keeper.Store(QStringLiteral("Neu"), false);
        QTRY_COMPARE(keeper.Where(), PasswordKeeper::Place::Keyring);
        QCOMPARE(keyring->entries.value(m_settings->Text(Setting::Nickname)), QStringLiteral("Neu"));
        QTRY_COMPARE(stored("GCPW").toString(), QString());
        PasswordKeeper nextRun(*m_settings, std::make_unique<StandInKeyring>());
        nextRun.MoveIntoKeyring();
        QCOMPARE(m_settings->LoadPassword(), QString());
    }

    // An empty password given before the keyring has told what it holds (it is slow, or it
    // refused to be read) removes nothing from it: that entry was never seen.
    void anEntryNeverReadIsNeverRemoved_data()
    {
        QTest::addColumn<bool>("readRefused");
        QTest::newRow("keyring answers late") << false;
        QTest::newRow("keyring refuses the read") << true;
    }
    void anEntryNeverReadIsNeverRemoved()
    {
        QFETCH(bool, readRefused);
        const QString user = m_settings->Text(Setting::Nickname);
        auto made = std::make_unique<StandInKeyring>(
            Keyring::Outcome::Done, readRefused ? Keyring::Outcome::Failed : Keyring::Outcome::Done);
        StandInKeyring *keyring = made.get();
        keyring->entries.insert(user, QStringLiteral("Geheim"));
        if (!readRefused)
            keyring->Hold();
        PasswordKeeper keeper(*m_settings, std::move(made));
        QObject context;
        keeper.WhenKnown(&context, [](const QString &) {});
        if (readRefused)
            QTRY_VERIFY(keeper.IsKnown());
        keeper.Store(QString(), false);
        keyring->Release();
        keeper.Settle(2000);
        QTest::qWait(50);
        QCOMPARE(keyring->entries.value(user), QStringLiteral("Geheim"));
        QCOMPARE(stored("GCPW").toString(), QString());
    }

    // Quitting right after a password was typed: the keyring's answer is awaited, and a
    // refusal still puts the password into the file.
    void settlesBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::newRow("keyring takes it") << false;
        QTest::newRow("keyring refuses") << true;
    }
    void settlesBeforeTheEnd()
    {
        QFETCH(bool, refuses);
        auto made =
            std::make_unique<StandInKeyring>(refuses ? Keyring::Outcome::Failed : Keyring::Outcome::Done);
        StandInKeyring *keyring = made.get();
        {
            PasswordKeeper keeper(*m_settings, std::move(made));
            keeper.Store(QStringLiteral("Eben getippt"), false);
            keeper.Settle(2000);
            QCOMPARE(keeper.Where(),
                     refuses ? PasswordKeeper::Place::SettingsFile : PasswordKeeper::Place::Keyring);
            if (!refuses)
                QCOMPARE(keyring->entries.value(m_settings->Text(Setting::Nickname)),
                         QStringLiteral("Eben getippt"));
        }
        QCOMPARE(stored("GCPW").toString(), refuses ? QStringLiteral("Eben getippt") : QString());
    }

    // Typed while the keyring still reads: the typed password stands.
    void typedPasswordStandsOverALateRead()
    {
        PasswordKeeper keeper(*m_settings, std::make_unique<StandInKeyring>(Keyring::Outcome::Done));
        QString given = QStringLiteral("nichts");
        QObject context;
        keeper.WhenKnown(&context, [&](const QString &password) { given = password; });
        keeper.Store(QStringLiteral("Getippt"), false);
        QCOMPARE(given, QStringLiteral("Getippt"));
        QTest::qWait(50);
        QCOMPARE(knownPassword(keeper), QStringLiteral("Getippt"));
        QCOMPARE(keeper.Where(), PasswordKeeper::Place::Keyring);
    }

private:
    QVariant stored(const QString &name) const
    {
        return QSettings(m_location.iniFile, QSettings::IniFormat).value(SettingsGroup() + "/" + name);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    SettingsLocation m_location;
    std::unique_ptr<SettingsStore> m_settings;
    int m_run = 0;
};

QTEST_GUILESS_MAIN(TestPasswordKeeper)
#include "tst_passwordkeeper.moc"
