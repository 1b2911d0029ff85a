/*
 * Exercises the settings dialog against a real settings store whose ini file lives in a fresh
 * temporary folder. Each test opens the dialog and acts on its widgets by mouse and keyboard. It
 * then reads back the store and, through stored(), the ini file itself. init builds the store and
 * a PasswordKeeper without a keyring before every test, and tests that need a keyring build their
 * own keeper around a StandInKeyring whose answers they can hold back. Time-zone tests set the
 * user zone and hand the dialog a fixed clock, so offsets do not depend on the day the tests run.
 */
#include "settings/keyring.h"
#include "settings/passwordkeeper.h"
#include "shell/filenamelabel.h"
#include "shell/settingsdialog.h"
#include "shell/startup.h"
#include "standinkeyring.h"
#include "support/passwordcipher.h"
#include "timezones/localtime.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Two fixed instants in UTC, one in northern winter and one in summer, passed to the dialog as its
// clock so each zone's offset and daylight label are known beforehand.
const QDateTime Winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
const QDateTime Summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);

// The colour a label's text is painted in; the tests read hover and tick colours through it.
QColor textColour(QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Sends an enter event straight to the widget, at a point two pixels inside its corner, so hover
// styling is tested without moving the real cursor; unhover sends the matching leave.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

void unhover(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Brings a page to the front the way the user does: a click on its node.
void showPage(QWidget &dialog, int node)
{
    // Node n is the nth top-level row of the tree, and the click lands in the middle of that row.
    auto *tree = child<QTreeWidget>(dialog, "TreeView1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->topLevelItem(node)).center());
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseIconThemeFallback(); }

    // Before each test: Berlin as the user zone, a new ini file, and a store loaded from it. The
    // store gets a keeper with no keyring, so passwords land in the file.
    void init()
    {
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        testSettings = {m_folder->filePath("Wendrix.ini")};
        // A store whose group exists, as start-up makes it.
        m_settings = std::make_unique<SettingsStore>(QStringLiteral("/nirgends/Dokumente"), testSettings);
        // An empty result from SaveAtClose means the write worked.
        QVERIFY(m_settings->SaveAtClose().isEmpty());
        m_settings->Load();
        m_keeper = std::make_unique<PasswordKeeper>(*m_settings, nullptr);
    }

    // Puts the zone back once after all tests; between tests init sets Berlin again.
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void findsTheSystemsZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("offset");
        // Throughout the rows, the daylight label reads Sommerzeit exactly when the offset at the
        // given instant exceeds the offset the item lists. Dublin is 0 in winter (Normalzeit) and
        // 60 in summer (Sommerzeit), and Kolkata's 330 equals its +05:30 (Normalzeit).
        QTest::addColumn<QString>("daylight");
        QTest::newRow("Berlin in winter")
            << QByteArray("Europe/Berlin") << Winter << "(UTC+01:00) Europe/Berlin" << 60 << "Normalzeit";
        // The item names the zone's standard offset, while SiteOffset gives the offset at the
        // given moment: Berlin in summer is listed as UTC+01:00 yet yields 120 minutes.
        QTest::newRow("Berlin in summer")
            << QByteArray("Europe/Berlin") << Summer << "(UTC+01:00) Europe/Berlin" << 120 << "Sommerzeit";
        QTest::newRow("New York in summer") << QByteArray("America/New_York") << Summer
                                            << "(UTC-05:00) America/New_York" << -240 << "Sommerzeit";
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << Summer << "(UTC+05:30) Asia/Kolkata" << 330
                                 << "Normalzeit";
        // The database calls Dublin's winter "daylight saving"; the clocks decide here.
        QTest::newRow("Dublin in winter")
            << QByteArray("Europe/Dublin") << Winter << "(UTC) Europe/Dublin" << 0 << "Normalzeit";
        QTest::newRow("Dublin in summer")
            << QByteArray("Europe/Dublin") << Summer << "(UTC) Europe/Dublin" << 60 << "Sommerzeit";
        // Casablanca is listed with no offset yet is 60 minutes ahead at the summer instant, so it
        // reads Sommerzeit.
        QTest::newRow("Casablanca, an hour ahead but in Ramadan")
            << QByteArray("Africa/Casablanca") << Summer << "(UTC) Africa/Casablanca" << 60 << "Sommerzeit";
        // Old names the table does not list: the zone is shown by today's name and converts
        // as the system's own.
        QTest::newRow("Europe/Kiev") << QByteArray("Europe/Kiev") << Winter << "(UTC+02:00) Europe/Kyiv"
                                     << 120 << "Normalzeit";
        QTest::newRow("US/Eastern") << QByteArray("US/Eastern") << Winter << "(UTC-05:00) America/New_York"
                                    << -300 << "Normalzeit";
        // The system's UTC zone is shown as plain UTC.
        QTest::newRow("Etc/UTC, Debian's default")
            << QByteArray("Etc/UTC") << Winter << "(UTC) UTC" << 0 << "Normalzeit";
    }
    void findsTheSystemsZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, item);
        QFETCH(int, offset);
        QFETCH(QString, daylight);
        LocalTime::setUserZone(QTimeZone(zone));
        // The lambda is the dialog's clock, so offset and label are worked out for the row's
        // instant rather than for now.
        SettingsDialog dialog(*m_settings, *m_keeper, nullptr, [now] { return now; });
        dialog.show();
        QCOMPARE(child<QComboBox>(dialog, "localZoneBox")->currentText(), item);
        QCOMPARE(child<QComboBox>(dialog, "currentZoneBox")->currentText(), item);
        QCOMPARE(dialog.SiteOffset(), offset);
        // Opening the dialog does not replace the user zone with the item it picked: US/Eastern
        // stays US/Eastern although America/New_York is shown.
        QCOMPARE(LocalTime::userZone(), QTimeZone(zone));
        QCOMPARE(text(dialog, "summerTimeLabel"), daylight);
        // West of Greenwich first.
        auto *zones = child<QComboBox>(dialog, "localZoneBox");
        // Items are two-digit offsets, so these prefixes mean the first item is ten or more hours
        // west and the last ten or more hours east.
        QVERIFY(zones->itemText(0).startsWith(QLatin1String("(UTC-1")));
        QVERIFY(zones->itemText(zones->count() - 1).startsWith(QLatin1String("(UTC+1")));
    }

    // A zone the database does not list is no reason to show UTC times.
    void keepsAZoneTheDatabaseLacks()
    {
        // 5 * 3600 + 17 * 60 = 19020 seconds east of UTC, which SiteOffset gives as 317 minutes
        // and the label as UTC+05:17.
        const QTimeZone odd(QByteArrayLiteral("Wendrix/Odd"), 5 * 3600 + 17 * 60, QStringLiteral("Odd"),
                            QStringLiteral("ODD"));
        LocalTime::setUserZone(odd);
        SettingsDialog dialog(*m_settings, *m_keeper, nullptr, [] { return Summer; });
        // No item matches, so both boxes choose none (index -1) and the zone is kept rather than
        // falling back to UTC.
        QCOMPARE(child<QComboBox>(dialog, "localZoneBox")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(dialog, "currentZoneBox")->currentIndex(), -1);
        QCOMPARE(dialog.SiteOffset(), 317);
        QCOMPARE(LocalTime::userZone(), odd);
        QCOMPARE(text(dialog, "utcOffsetLabel"), QStringLiteral("UTC+05:17"));
    }

    void treeChoosesPageAndCaption_data()
    {
        // Node 0 is the general page shown at start, so the rows begin at 1. Anzeigen keeps its
        // caption, while the other two change their caption once their page is in front.
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Anzeigen") << 1 << "displayGroup"
                                  << " Anzeigen "
                                  << " Anzeigen ";
        QTest::newRow("Zeitzone") << 2 << "timeGroup"
                                  << " Zeit - Einstellungen "
                                  << " Zeitzone ";
        QTest::newRow("Ordner") << 3 << "foldersGroup"
                                << " Ordner / Pfade"
                                << " Ordner ";
    }
    void treeChoosesPageAndCaption()
    {
        QFETCH(int, node);
        QFETCH(QString, page);
        QFETCH(QString, before);
        QFETCH(QString, after);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *pages = child<QStackedWidget>(dialog, "pages");
        // The general page is in front before any click.
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("generalGroup"));
        auto *box = dialog.findChild<QGroupBox *>(page);
        QCOMPARE(box->title(), before);
        auto *tree = child<QTreeWidget>(dialog, "TreeView1");
        const QRect row = tree->visualItemRect(tree->topLevelItem(node));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QCOMPARE(pages->currentWidget(), box);
        QCOMPARE(box->title(), after);
    }

    void userNameIsWrittenWhenLeft()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *user = child<QLineEdit>(dialog, "userNameEdit");
        user->setFocus();
        QTest::keyClicks(user, QStringLiteral("Cacher"));
        // Nothing is written while the field has focus; leaving it with Tab stores the name, both
        // in the ini file and in the store.
        QCOMPARE(stored("Nickname").toString(), QString());
        QTest::keyClick(user, Qt::Key_Tab);
        QCOMPARE(stored("Nickname").toString(), QStringLiteral("Cacher"));
        QCOMPARE(m_settings->Text(Setting::Nickname), QStringLiteral("Cacher"));

        // An empty field keeps the name there was.
        user->setFocus();
        // Clearing the field and leaving it keeps the stored name.
        user->clear();
        QTest::keyClick(user, Qt::Key_Tab);
        QCOMPARE(stored("Nickname").toString(), QStringLiteral("Cacher"));
        QCOMPARE(m_settings->Text(Setting::Nickname), QStringLiteral("Cacher"));
    }

    void passwordIsWrittenAtOnce()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *password = child<QLineEdit>(dialog, "passwordEdit");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // No keyring: the file keeps it, and the dialog says so.
        QVERIFY(child<QLabel>(dialog, "passwordPlaceLabel")->text().contains(QStringLiteral("Einstellungsdatei")));
        // Without a keyring the cipher box is available, since the password is kept in the file.
        QVERIFY(child<QCheckBox>(dialog, "encryptPasswordBox")->isEnabled());
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("Geheim"));
        // The euro sign is inserted directly rather than typed, and it must come back intact from
        // the file.
        password->insert(QStringLiteral("€"));
        QTest::keyClick(password, Qt::Key_Tab);
        QCOMPARE(stored("GCPW").toString(), QStringLiteral("Geheim€"));
        // GCPWCipher 0 marks the stored password as plain text.
        QCOMPARE(stored("GCPWCipher").toInt(), 0);
        QCOMPARE(dialog.SitePassword(), QStringLiteral("Geheim€"));

        // Ticking the cipher box stores the enciphered form at once, the field still focused.
        password->setFocus();
        // The added "2" is not committed by leaving the field; the click on the cipher box must
        // take it along while the field still has focus.
        QTest::keyClicks(password, QStringLiteral("2"));
        QTest::mouseClick(child<QCheckBox>(dialog, "encryptPasswordBox"), Qt::LeftButton);
        QCOMPARE(stored("GCPWCipher").toInt(), 1);
        // The expected ciphertext is built from a single-byte form of the password. The literal is
        // split so that "2" is not read as part of the \x80 hex escape.
        const QByteArray enciphered = CryptoTools::EncryptText(QByteArray("Geheim\x80"
                                                                          "2"),
                                                               CryptoTools::SitePasswordKey);
        QCOMPARE(stored("GCPW").toString(), QString::fromLatin1(enciphered));
        QCOMPARE(textColour(child<QLabel>(dialog, "encryptPasswordLabel")), QColor(225, 0, 0));

        // The next run's dialog shows the plain password and the ticked box.
        PasswordKeeper nextRun(*m_settings, nullptr);
        SettingsDialog next(*m_settings, nextRun);
        QCOMPARE(child<QLineEdit>(next, "passwordEdit")->text(), QStringLiteral("Geheim€2"));
        QCOMPARE(next.SitePassword(), QStringLiteral("Geheim€2"));
        QVERIFY(child<QCheckBox>(next, "encryptPasswordBox")->isChecked());

        // Back on the first dialog, the show-password box switches the echo mode to Normal and
        // colours its label green.
        QTest::mouseClick(child<QCheckBox>(dialog, "showPasswordBox"), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(textColour(child<QLabel>(dialog, "showPasswordLabel")), QColor(0, 128, 0));
    }

    // With a keyring the password goes there and the file keeps none; the dialog says where it
    // is kept, and the cipher box, which is about the file, is off.
    void passwordGoesToTheKeyring()
    {
        // An empty result means the store took the password; MoveIntoKeyring then takes it out of
        // the file.
        QVERIFY(m_settings->StorePassword(QStringLiteral("Alt"), true).isEmpty());
        auto made = std::make_unique<StandInKeyring>();
        // A raw pointer kept before ownership moves into the keeper, so the test can still look at
        // the keyring's entries.
        StandInKeyring *keyring = made.get();
        PasswordKeeper keeper(*m_settings, std::move(made));
        keeper.MoveIntoKeyring();
        const QString user = m_settings->Text(Setting::Nickname);
        // QTRY because the move finishes later; the keyring entry is keyed by the current
        // nickname.
        QTRY_COMPARE(stored("GCPW").toString(), QString());
        QCOMPARE(keyring->entries.value(user), QStringLiteral("Alt"));

        SettingsDialog dialog(*m_settings, keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *password = child<QLineEdit>(dialog, "passwordEdit");
        QCOMPARE(password->text(), QStringLiteral("Alt"));
        QVERIFY(child<QLabel>(dialog, "passwordPlaceLabel")->text().contains(QStringLiteral("Schlüsselbund")));
        // With the password in the keyring, the cipher box is disabled.
        QVERIFY(!child<QCheckBox>(dialog, "encryptPasswordBox")->isEnabled());
        password->setFocus();
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("Neu"));
        password->insert(QStringLiteral("€"));
        QTest::keyClick(password, Qt::Key_Tab);
        QTRY_COMPARE(keyring->entries.value(user), QStringLiteral("Neu€"));
        // A short wait, so a late write to the file would have happened before the check that none
        // did.
        QTest::qWait(50);
        QCOMPARE(stored("GCPW").toString(), QString());
        QCOMPARE(stored("GCPWCipher").toInt(), 0);
        QCOMPARE(dialog.SitePassword(), QStringLiteral("Neu€"));

        // A new user name keeps the password shown with it.
        auto *name = child<QLineEdit>(dialog, "userNameEdit");
        // After a new nickname, the keyring holds the password under the new name as well.
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Zweitname"));
        QTest::keyClick(name, Qt::Key_Tab);
        QTRY_COMPARE(keyring->entries.value(QStringLiteral("Zweitname")), QStringLiteral("Neu€"));
    }

    // The keyring answers late (a paused daemon) or not at all (its prompt cancelled): the
    // dialog opened meanwhile, its fields passed with Tab and left with Escape, changes
    // nothing, and says what is true.
    void keyringAnswerThatComesLateLosesNothing_data()
    {
        QTest::addColumn<bool>("readRefused");
        QTest::newRow("keyring answers late") << false;
        QTest::newRow("keyring refuses the read") << true;
    }
    void keyringAnswerThatComesLateLosesNothing()
    {
        QFETCH(bool, readRefused);
        m_settings->StoreUserName(QStringLiteral("Kirrow"));
        // The second outcome is Failed only in the refused row; the first is Done in both rows.
        auto made = std::make_unique<StandInKeyring>(
            Keyring::Outcome::Done, readRefused ? Keyring::Outcome::Failed : Keyring::Outcome::Done);
        StandInKeyring *keyring = made.get();
        keyring->entries.insert(QStringLiteral("Kirrow"), QStringLiteral("Geheim"));
        // Hold keeps the keyring's answers back until Release, so the dialog opens while the read
        // is still pending.
        keyring->Hold();
        PasswordKeeper keeper(*m_settings, std::move(made));
        keeper.MoveIntoKeyring(); // nothing in the file to move: the second start

        SettingsDialog dialog(*m_settings, keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        showPage(dialog, 0);
        auto *password = child<QLineEdit>(dialog, "passwordEdit");
        auto *place = child<QLabel>(dialog, "passwordPlaceLabel");
        // While the read is pending, the field is read-only with a placeholder, and the place
        // label says the password is being read.
        QVERIFY(password->isReadOnly());
        QCOMPARE(password->placeholderText(), QStringLiteral("wird aus dem Schlüsselbund gelesen …"));
        QCOMPARE(place->text(),
                 QStringLiteral("Das Passwort wird aus dem Schlüsselbund des Desktops gelesen …"));
        QVERIFY(!child<QCheckBox>(dialog, "encryptPasswordBox")->isEnabled());
        // Typed into while it is read-only: nothing is taken.
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("x"));
        QCOMPARE(password->text(), QString());
        child<QLineEdit>(dialog, "userNameEdit")->setFocus();
        // Four Tabs from the user name pass through the following fields while the read is still
        // pending; none of this may ask the keyring for anything.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        keyring->Release();
        // The answer, a refusal too, lets the field be typed in; passed through unchanged
        // it asks the keyring nothing (which could bring up its unlock prompt).
        QTRY_VERIFY(!password->isReadOnly());
        password->setFocus();
        QTest::keyClick(password, Qt::Key_Tab);
        // Escape closes the dialog after the password field was passed unchanged.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // Lets the keeper finish outstanding keyring work before the checks below.
        keeper.Settle(2000);
        QTest::qWait(50);

        QCOMPARE(keyring->entries.value(QStringLiteral("Kirrow")), QStringLiteral("Geheim"));
        // The only request the keyring saw was the read. No write followed, so the stored password
        // is unchanged and the file still holds none.
        QCOMPARE(keyring->asked, QStringList{QStringLiteral("Read Kirrow")});
        QCOMPARE(stored("GCPW").toString(), QString());
        // A refused read leaves the field empty, and the label says the keyring's password stays
        // until a new one is entered. A late answer fills in the password.
        QCOMPARE(password->text(), readRefused ? QString() : QStringLiteral("Geheim"));
        QVERIFY(!password->isReadOnly());
        QCOMPARE(place->text(), readRefused
                                    ? QStringLiteral("Kein Zugriff auf den Schlüsselbund des Desktops: ein "
                                                     "dort gespeichertes Passwort bleibt dort, bis Sie ein "
                                                     "neues eingeben.")
                                    : QStringLiteral("Das Passwort liegt im Schlüsselbund des Desktops."));
    }

    // Escape or the close box close the dialog as OK does: what was typed is kept.
    void closingLeavesTheField()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *user = child<QLineEdit>(dialog, "userNameEdit");
        user->setFocus();
        QTest::keyClicks(user, QStringLiteral("Spaet"));
        // Escape while the field still has focus closes the dialog, and the name is stored
        // nevertheless.
        QTest::keyClick(user, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored("Nickname").toString(), QStringLiteral("Spaet"));
    }

    void opacityIsClamped_data()
    {
        // Numbers outside 0 to 255 are clamped silently: 300 becomes 255 and -5 becomes 0. Text
        // that is no 32-bit integer brings up an error, and the field then shows 160 or 255, as
        // each row expects.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("above 255") << "opacityActiveEdit"
                                   << "300"
                                   << "255"
                                   << "";
        QTest::newRow("below 0") << "opacityActiveEdit"
                                 << "-5"
                                 << "0"
                                 << "";
        QTest::newRow("in range") << "opacityInactiveEdit"
                                  << "128"
                                  << "128"
                                  << "";
        QTest::newRow("beyond 32 bits") << "opacityInactiveEdit"
                                        << "99999999999"
                                        << "160"
                                        << "''99999999999'' ist kein gültiger Integer-Wert";
        QTest::newRow("not a number") << "opacityActiveEdit"
                                      << "12a"
                                      << "255"
                                      << "''12a'' ist kein gültiger Integer-Wert";
        QTest::newRow("empty") << "opacityActiveEdit"
                               << ""
                               << "255"
                               << "'''' ist kein gültiger Integer-Wert";
    }
    void opacityIsClamped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = dialog.findChild<QLineEdit *>(field);
        edit->setFocus();
        edit->selectAll();
        // Select all and Delete empty the field first, so the empty row leaves it truly empty.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        UserDialogs::Script script;
        // An error dialog is answered with OK only where one is expected; the count below proves
        // no dialog appears otherwise.
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), shown);
        const Setting setting = field == QLatin1String("opacityActiveEdit")
                                    ? Setting::W_SmilieAlphaBlend_Active
                                    : Setting::W_SmilieAlphaBlend_DeActive;
        // The store holds the same value the field shows after leaving it.
        QCOMPARE(QString::number(m_settings->Integer(setting)), shown);
        QCOMPARE(script.questions.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(script.questions[0].text, message);
            QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
        }
    }

    void typeFilterBoxes()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Page 1 holds the type filter boxes.
        showPage(dialog, 1);
        auto *found = child<QCheckBox>(dialog, "foundBox");
        // The found box starts ticked, and a click switches the setting off at once.
        QVERIFY(found->isChecked());
        QTest::mouseClick(found, Qt::LeftButton);
        QVERIFY(!m_settings->IsOn(Setting::bFound));
        // The label and the picture toggle the box too.
        QTest::mouseClick(child<QLabel>(dialog, "webcamLabel"), Qt::LeftButton);
        QVERIFY(!m_settings->IsOn(Setting::bWebcam));
        QTest::mouseClick(child<QLabel>(dialog, "webcamPicture"), Qt::LeftButton);
        QVERIFY(m_settings->IsOn(Setting::bWebcam));

        // Hidden and shown again, the dialog reads the boxes anew from the store. DNF, switched
        // off outside the dialog, appears unticked, and the earlier clicks persist.
        dialog.hide();
        m_settings->SetOn(Setting::bDNF, false);
        dialog.show();
        QVERIFY(!found->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "dnfBox")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "webcamBox")->isChecked());
    }

    void skipExportedSwitch()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        showPage(dialog, 1);
        auto *skip = child<QCheckBox>(dialog, "skipExportedBox");
        QVERIFY(skip->isVisible());
        QVERIFY(skip->isChecked());
        // A click on the label toggles the switch just as a click on the box does.
        QTest::mouseClick(child<QLabel>(dialog, "skipExportedLabel"), Qt::LeftButton);
        QVERIFY(!m_settings->IsOn(Setting::bExportierteAuslassen));
        // The type filter is another matter.
        QCOMPARE(m_settings->GetTypeFilter(), TypeFilter());

        dialog.hide();
        m_settings->SetOn(Setting::bExportierteAuslassen, true);
        dialog.show();
        QVERIFY(skip->isChecked());
        QTest::mouseClick(skip, Qt::LeftButton);
        QVERIFY(!m_settings->IsOn(Setting::bExportierteAuslassen));
    }

    void labelColoursUnderTheMouse_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QColor>("hovered");
        QTest::addColumn<QColor>("ticked");
        // Each row pairs a hover colour with a ticked colour. The updates label is blue when
        // hovered and (176, 0, 88) when ticked, while the found label is (192, 0, 48) under the
        // mouse and black when ticked.
        QTest::newRow("updates") << "searchUpdatesLabel"
                                 << "searchUpdatesBox" << QColor(0, 0, 255) << QColor(176, 0, 88);
        QTest::newRow("password visible") << "showPasswordLabel"
                                          << "showPasswordBox" << QColor(0, 0, 255) << QColor(0, 128, 0);
        QTest::newRow("cipher") << "encryptPasswordLabel"
                                << "encryptPasswordBox" << QColor(0, 0, 255) << QColor(225, 0, 0);
        QTest::newRow("type") << "foundLabel"
                              << "foundBox" << QColor(192, 0, 48) << QColor(Qt::black);
    }
    void labelColoursUnderTheMouse()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        QFETCH(QColor, hovered);
        QFETCH(QColor, ticked);
        // Switched on beforehand so the updates box opens ticked; any box that is not ticked is
        // ticked by the click below.
        m_settings->SetOn(Setting::UpdateSuchen, true);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (label == QLatin1String("foundLabel"))
            showPage(dialog, 1);
        auto *l = dialog.findChild<QLabel *>(label);
        auto *b = dialog.findChild<QCheckBox *>(box);
        if (!b->isChecked())
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(textColour(l), ticked);
        // The hover colour replaces the tick colour, leaving restores it, and unticking makes the
        // label black.
        hover(l);
        QCOMPARE(textColour(l), hovered);
        unhover(l);
        QCOMPARE(textColour(l), ticked);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(textColour(l), QColor(Qt::black));
    }

    void updateBoxFollowsTheSetting()
    {
        m_settings->SetOn(Setting::UpdateSuchen, false);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        auto *update = child<QCheckBox>(dialog, "searchUpdatesBox");
        QVERIFY(!update->isChecked());
        // A click on the label ticks the box, switches the setting on and gives the label its
        // ticked colour.
        QTest::mouseClick(child<QLabel>(dialog, "searchUpdatesLabel"), Qt::LeftButton);
        QVERIFY(update->isChecked());
        QVERIFY(m_settings->IsOn(Setting::UpdateSuchen));
        QCOMPARE(textColour(child<QLabel>(dialog, "searchUpdatesLabel")), QColor(176, 0, 88));
    }

    void folderButtons_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("first, chosen") << 0 << false;
        QTest::newRow("second, chosen") << 1 << false;
        QTest::newRow("second, cancelled") << 1 << true;
    }
    void folderButtons()
    {
        QFETCH(int, row);
        QFETCH(bool, cancel);
        // Row 0 edits the first folder setting and row 1 the second. xTmpGCPfad starts on the
        // other row (2 or 1), so the test sees the button make its own row active, ending at row +
        // 1.
        const Setting folderSetting = row == 0 ? Setting::TmpGCPfad : Setting::TmpGCPfad2;
        const QString before = m_folder->path();
        m_settings->SetText(folderSetting, before);
        m_settings->SetInteger(Setting::xTmpGCPfad, row == 0 ? 2 : 1);
        const QString chosen = m_folder->filePath("Felder");
        QVERIFY(QDir().mkpath(chosen));
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        showPage(dialog, 3);
        UserDialogs::Script script;
        // An empty choice plays a cancelled dialog.
        script.ChooseFolder(cancel ? QString() : chosen);
        QTest::mouseClick(dialog.findChild<QPushButton *>(row == 0 ? "firstFolderButton" : "secondFolderButton"),
                          Qt::LeftButton);
        // The folder dialog is asked once: no title, opening at the current folder, with an edit
        // box, folders only and new folders allowed.
        QCOMPARE(script.folderDialogs.size(), 1);
        QCOMPARE(script.folderDialogs[0].title, QString());
        QCOMPARE(script.folderDialogs[0].folder, before);
        QVERIFY(script.folderDialogs[0].editBox);
        QVERIFY(!script.folderDialogs[0].includeFiles);
        QVERIFY(script.folderDialogs[0].allowNewFolder);
        // Cancelling keeps the old folder, but the active choice still moves to this row.
        const QString expected = cancel ? before : chosen;
        QCOMPARE(m_settings->Text(folderSetting), expected);
        QCOMPARE(m_settings->ActiveBaseFolder(), expected);
        QCOMPARE(m_settings->Integer(Setting::xTmpGCPfad), row + 1);
        QVERIFY(dialog.findChild<QRadioButton *>(row == 0 ? "firstFolderRadio" : "secondFolderRadio")->isChecked());
        auto *label = dialog.findChild<FileNameLabel *>(row == 0 ? "fnLabelGC" : "fnLabelGC2");
        QCOMPARE(label->Filename(), expected);
    }

    void radioButtonsChooseTheActiveFolder()
    {
        m_settings->SetText(Setting::TmpGCPfad, QStringLiteral("/eins"));
        m_settings->SetText(Setting::TmpGCPfad2, QStringLiteral("/zwei"));
        // 7 is neither 1 nor 2; the dialog shows the second radio ticked for it.
        m_settings->SetInteger(Setting::xTmpGCPfad, 7);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        showPage(dialog, 3);
        QVERIFY(child<QRadioButton>(dialog, "secondFolderRadio")->isChecked());
        // Clicking the first radio makes 1 the active choice and its path the active base folder.
        QTest::mouseClick(child<QRadioButton>(dialog, "firstFolderRadio"), Qt::LeftButton);
        QCOMPARE(m_settings->Integer(Setting::xTmpGCPfad), 1);
        QCOMPARE(m_settings->ActiveBaseFolder(), QStringLiteral("/eins"));
    }

    void pathLabelShortensToItsWidth()
    {
        const QString path =
            QStringLiteral("/home/anna/Dokumente/Geocaching/Feldnotizen/Archiv/2016/September");
        m_settings->SetText(Setting::TmpGCPfad, path);
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        showPage(dialog, 3);
        auto *label = child<FileNameLabel>(dialog, "fnLabelGC");
        QCOMPARE(label->Filename(), path);
        // The long path is shortened from the front to a /.../ prefix and the last folders, and
        // the shortened text fits at least one pixel inside the label's width.
        QVERIFY(label->text().startsWith(QLatin1String("/.../")));
        QVERIFY(label->text().endsWith(QLatin1String("/2016/September")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() - 1);
        // A short name is shown whole.
        label->SetFilename(QStringLiteral("/kurz"));
        QCOMPARE(label->text(), QStringLiteral("/kurz"));
        // Each row: the numbered choice, the path, then its button, none on another.
        for (int row = 0; row < 2; ++row) {
            auto *choice = child<QRadioButton>(dialog, row == 0 ? "firstFolderRadio" : "secondFolderRadio");
            auto *path = child<FileNameLabel>(dialog, row == 0 ? "fnLabelGC" : "fnLabelGC2");
            auto *button = child<QPushButton>(dialog, row == 0 ? "firstFolderButton" : "secondFolderButton");
            QCOMPARE(choice->text(), QString::number(row + 1));
            QVERIFY(choice->geometry().right() < path->geometry().left());
            QVERIFY(path->geometry().right() < button->geometry().left());
            // Each button also lies wholly inside the widget that holds its path label.
            QVERIFY(path->parentWidget()->rect().contains(button->geometry()));
        }
    }

    // Another window in between: the opacity typed stays in its field and "OK" takes it.
    void typedOpacitySurvivesAnotherWindow()
    {
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *opacity = child<QLineEdit>(dialog, "opacityActiveEdit");
        auto *pages = child<QTreeWidget>(dialog, "TreeView1");
        // The page holding the opacity field is found by selecting pages in turn until the field
        // is visible.
        for (int page = 0; !opacity->isVisible() && page < pages->topLevelItemCount(); ++page)
            pages->setCurrentItem(pages->topLevelItem(page));
        QApplication::setActiveWindow(&dialog);
        opacity->setFocus();
        QTRY_VERIFY(opacity->hasFocus());
        opacity->selectAll();
        // The text is typed but not committed, and the field keeps focus.
        QTest::keyClicks(opacity, "200");

        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Activating another window takes focus from the field; reactivating the dialog gives it
        // back with the typed text still there.
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!opacity->hasFocus());
        QApplication::setActiveWindow(&dialog);
        QTRY_VERIFY(opacity->hasFocus());
        QCOMPARE(opacity->text(), QStringLiteral("200"));

        // OK stores the value that was typed before the other window was activated.
        QTest::mouseClick(child<QPushButton>(dialog, "infoOkButton"), Qt::LeftButton);
        QCOMPARE(m_settings->Integer(Setting::W_SmilieAlphaBlend_Active), 200);
    }

    void settingsCommandOpensTheDialog()
    {
        Window w;
        QLabel *localTime = w.window->findChild<QLabel *>(QStringLiteral("localTimeLabel"));
        // The label is set to something else first, so the change after the dialog closes can be
        // seen.
        localTime->setText(QStringLiteral("UTC"));
        bool shownModal = false;
        // The zero timer runs inside the modal loop that the action below starts. It checks that
        // the active modal widget is the settings dialog and closes it with OK.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            shownModal = dialog != nullptr;
            if (dialog)
                QTest::mouseClick(child<QPushButton>(*dialog, "infoOkButton"), Qt::LeftButton);
        });
        action(*w, "settingsAction")->trigger();
        QVERIFY(shownModal);
        // After the dialog closes, the window's local-time label reads Ortszeit again.
        QCOMPARE(localTime->text(), QStringLiteral("Ortszeit"));
    }

    void screenshot()
    {
        // Runs only when the environment variable names a folder, and then writes one PNG per
        // page, einstellungen-0.png to einstellungen-3.png.
        const QString folder = qEnvironmentVariable("WENDRIX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("WENDRIX_SCREENSHOTS names no folder");
        m_settings->SetText(Setting::TmpGCPfad,
                            QStringLiteral("/home/anna/Dokumente/Geocaching/Feldnotizen/2016"));
        SettingsDialog dialog(*m_settings, *m_keeper);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = child<QTreeWidget>(dialog, "TreeView1");
        for (int page = 0; page < 4; ++page) {
            tree->setCurrentItem(tree->topLevelItem(page));
            QVERIFY(dialog.grab().save(folder + QStringLiteral("/einstellungen-%1.png").arg(page)));
        }
    }

private:
    // Reads the ini file anew at each call under the group "1.0", so a test sees what reached the
    // file and not only what the store holds.
    QVariant stored(const char *name) const
    {
        return QSettings(testSettings.iniFile, QSettings::IniFormat)
            .value(QStringLiteral("1.0/") + QLatin1String(name));
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SettingsStore> m_settings;
    // Rebuilt in init for each test from the store. Declared after m_settings, so it is destroyed
    // before it.
    std::unique_ptr<PasswordKeeper> m_keeper;
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
