/*
 * Drives the main window through real key, mouse, focus and drag events and checks what each edit
 * does to the field-notes list: the entry, its table row, the modified flag and the counters. Each
 * test opens a Window from the fixture, usually imports into it, and works on the widgets it finds
 * by object name. Message boxes and file dialogs go through a UserDialogs::Script. The test queues
 * the answers and file names it needs before the command runs. Afterwards it compares the recorded
 * questions and checks that the queues were used up. Times are checked in Berlin local time
 * against the device's UTC times.
 */
#include "compose/logtexteditor.h"
#include "compose/textblocksdialog.h"
#include "shell/newfieldnotedialog.h"
#include "testfiles.h"
#include "timezones/localtime.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using UserDialogs::Kind;

namespace {

// Gives field the focus the way a click does, types text over what it holds and leaves it
// with key (Tab, or Enter, which the fields take as "next field").
void typeInto(QLineEdit *field, const QString &text, Qt::Key key = Qt::Key_Tab)
{
    // Mouse focus counts as entering the field, so leaving it afterwards triggers the write-back
    // the tests look for.
    field->setFocus(Qt::MouseFocusReason);
    // Focus changes can arrive through the event loop, so the test waits for focus rather than
    // checking once.
    QTRY_VERIFY(field->hasFocus());
    // With everything selected, the typed text replaces the field's content instead of being added
    // to it.
    field->selectAll();
    // Typing an empty string sends no keys, so Delete clears the selection to leave the field
    // empty.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    // The leaving key is sent last, after the text is complete, so exactly one write-back happens.
    QTest::keyClick(field, key);
}

QPlainTextEdit *editor(Window &w, const char *name)
{
    return child<QPlainTextEdit>(*w, name);
}

// A working file: running number 100, three marked finds and a note.
QByteArray batch()
{
    // The expected values elsewhere rest on this file. updateCloseMovesTheNumberOn and
    // fieldLeftEarlierIsNotCommittedAgain see an end number of 102 after opening it.
    // typedFieldSurvivesCommandsOnTheList merges its four entries into a list of nine.
    return "\x02"
           "100\x03\r\n"
           "\x02GCA,2016-09-25,10:00,Found it,\x02\x03\x02\x03\x02\x03"
           "1\r\n"
           "\x02GCB,2016-09-25,11:00,Found it,\x02\x03\x02\x03\x02\x03"
           "1\r\n"
           "\x02GCC,2016-09-25,12:00,Write Note,\x02\x03\x02Notiz\x03\x02\x03"
           "1\r\n"
           "\x02GCD,2016-09-25,13:00,Attended,\x02\x03\x02\x03\x02\x03"
           "1\r\n";
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    // Berlin fixes the offset between the device's UTC times and the local times shown: UTC+2 in
    // September, so 08:15Z appears as 10:15.
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    // QtTest calls this before every test function and every data row, so each row starts with its
    // own empty folder.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes the previous
        // row's files.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // Settings live inside the temporary folder, so no row sees settings written by an earlier
        // one.
        testSettings = {m_folder->filePath("settings/Wendrix.ini")};
        ForgetExports();
    }

    // What leaving a field does to the field, the entry's row and the modified flag. The
    // first entry is GC1A2B3 of 2016-09-25, 12:15 local time. A text that is no date or no
    // time is refused: it stays in the field for correction, the entry as it was.
    void leavingAFieldWritesBack_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown"); // in the field afterwards
        QTest::addColumn<QString>("held");  // in the entry's row
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("message");
        // The key column is int, so both keys are stored as ints here and cast back with
        // Qt::Key(key) when sent.
        const int tab = Qt::Key_Tab, enter = Qt::Key_Return;
        const QString noDate = "Kein Datum / Falsches Datumsformat !!!";
        QTest::newRow("code in capitals") << "cacheCodeEdit"
                                          << "gc1abcd" << tab << "GC1ABCD"
                                          << "GC1ABCD" << 0 << true << "";
        QTest::newRow("code left with Enter") << "cacheCodeEdit"
                                              << "gc9" << enter << "GC9"
                                              << "GC9" << 0 << true << "";
        // Upper-casing makes the typed code equal to the stored GC1A2B3, so the entry does not
        // count as modified.
        QTest::newRow("same code in small letters") << "cacheCodeEdit"
                                                    << "gc1a2b3" << tab << "GC1A2B3"
                                                    << "GC1A2B3" << 0 << false << "";
        // The comma is dropped together with the upper-casing: gc9,neu is kept as GC9NEU in both
        // the field and the row.
        QTest::newRow("code with a comma: shown as kept") << "cacheCodeEdit"
                                                          << "gc9,neu" << tab << "GC9NEU"
                                                          << "GC9NEU" << 0 << true << "";
        QTest::newRow("date") << "dateEdit"
                              << "2016-09-26" << tab << "2016-09-26"
                              << "2016-09-26" << 1 << true << "";
        // Eight digits are read as year, month and day: 20160926 becomes 2016-09-26.
        QTest::newRow("date in eight digits") << "dateEdit"
                                              << "20160926" << tab << "2016-09-26"
                                              << "2016-09-26" << 1 << true << "";
        // 30 February has the right shape but is not a calendar day. It is refused like text that
        // is no date, and the row keeps 2016-09-25.
        QTest::newRow("no day of the calendar") << "dateEdit"
                                                << "2016-02-30" << tab << "2016-02-30"
                                                << "2016-09-25" << 1 << false << noDate;
        QTest::newRow("date with a comma") << "dateEdit"
                                           << "2016-09,26" << tab << "2016-09,26"
                                           << "2016-09-25" << 1 << false << noDate;
        QTest::newRow("no date at all") << "dateEdit"
                                        << "morgen" << enter << "morgen"
                                        << "2016-09-25" << 1 << false << noDate;
        // Three digits are read as one hour digit and two minute digits: 930 becomes 09:30.
        QTest::newRow("three digits of time") << "timeEdit"
                                              << "930" << tab << "09:30"
                                              << "09:30" << 2 << true << "";
        QTest::newRow("four digits of time") << "timeEdit"
                                             << "1230" << tab << "12:30"
                                             << "12:30" << 2 << true << "";
        QTest::newRow("time with its colon") << "timeEdit"
                                             << "9:30" << tab << "09:30"
                                             << "09:30" << 2 << true << "";
        QTest::newRow("same time") << "timeEdit"
                                   << "12:15" << tab << "12:15"
                                   << "12:15" << 2 << false << "";
        // The four digits are first formatted as 25:70, which the message quotes, and then refused
        // because no such time of day exists.
        QTest::newRow("no time of day") << "timeEdit"
                                        << "2570" << tab << "2570"
                                        << "12:15" << 2 << false << "'25:70' ist keine gültige Uhrzeit";
    }
    void leavingAFieldWritesBack()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        QFETCH(QString, held);
        QFETCH(int, column);
        QFETCH(bool, modified);
        QFETCH(QString, message);
        Window w;
        import(w);
        QCOMPARE(w.list().Entry(0).cacheCode(), QStringLiteral("GC1A2B3"));
        QVERIFY(!w.list().IsModified());
        UserDialogs::Script script;
        // An answer is queued only where a refusal is expected. For the other rows,
        // questions.value(0) yields an empty entry whose text equals the empty message.
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        auto *edit = child<QLineEdit>(*w, qPrintable(field));
        typeInto(edit, typed, Qt::Key(key));
        // Refused, the field keeps the focus for the correction.
        QTRY_COMPARE(edit->hasFocus(), !message.isEmpty());
        QCOMPARE(edit->text(), shown);
        QCOMPARE(w.list().index(0, column).data().toString(), held);
        QCOMPARE(w.list().IsModified(), modified);
        QCOMPARE(script.questions.value(0).text, message);
        // The entry's UTC time is the local time two hours earlier. For example, 09:30 becomes
        // 07:30; QTime::addSecs wraps past midnight.
        if (field == "timeEdit" && modified) // the device time follows the local time
            QCOMPARE(w.list().Entry(0).utcTime(),
                     QTime::fromString(shown, "hh:mm").addSecs(-7200).toString("hh:mm"));
        if (message.isEmpty())
            return;
        // Left again as it stands: refused again, not taken as seen.
        script.Answer(QMessageBox::Ok);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(script.questions.size(), 2);
        QCOMPARE(w.list().index(0, column).data().toString(), held);
        // Typed over with another wrong text, then a menu command: told once, however often
        // the command takes the field over, and the entry stays as it was.
        QTRY_VERIFY(edit->hasFocus());
        // End followed by 9 appends to the refused text, so the field now holds a different wrong
        // value, for example morgen9.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "9");
        script.Answer(QMessageBox::Ok);
        // Saving needs a file name. The one queued here lets save() run to its end without any
        // further dialog.
        script.ChooseFile(m_folder->filePath("GCTemp.txt"));
        w.window->save();
        // Exactly one more question appears for the save, and it comes from the refusal, not from
        // each takeover of the field.
        QCOMPARE(script.questions.size(), 3);
        // Date and time are compared together, so the check holds whichever of the two fields the
        // row edited.
        QCOMPARE(w.list().Entry(0).localDate() + u' ' + w.list().Entry(0).localTime(),
                 QStringLiteral("2016-09-25 12:15"));
    }

    // The device's log file gave one visit its time: the editor's day and time say so, and
    // an edit of the time goes through the device's offset.
    void theDevicesTimeIsNamedInTheEditor()
    {
        // The scope guard restores the user's zone even when a QCOMPARE returns early, so later
        // tests keep their zone.
        const QTimeZone before = LocalTime::userZone();
        const auto restore = qScopeGuard([before] { LocalTime::setUserZone(before); });
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        QDir().mkpath(m_folder->filePath("Garmin"));
        // The log file gives GC2NY a local time with offset -04:00; GC1HOME has no log entry.
        WriteTestFile(m_folder->filePath("Garmin/geocache_logs.xml"),
                      "<logs><log><code>GC2NY</code><time>2024-06-15T23:40:12-04:00</time></log></logs>");
        Window w;
        import(w, WriteTestFile(m_folder->filePath("Garmin/geocache_visits.txt"),
                                "GC1HOME,2024-06-10T08:15Z,Found it,\"\"\r\nGC2NY,2024-06-16T03:40Z,Found it,\"\"\r\n"));
        auto *time = child<QLineEdit>(*w, "timeEdit");
        // The first entry has no device offset, so the editor shows Berlin time (08:15Z plus two
        // hours) and no tooltip.
        QCOMPARE(time->text(), QStringLiteral("10:15"));
        QCOMPARE(time->toolTip(), QString());
        QTableView *view = w.window->ListView();
        // Clicking a cell of row 1 selects the second entry and loads it into the editor fields.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, FieldNotesList::ColDate)).center());
        QCOMPARE(child<QLineEdit>(*w, "dateEdit")->text(), QStringLiteral("2024-06-15"));
        QCOMPARE(time->text(), QStringLiteral("23:40"));
        // The field and its label both carry a tooltip naming the device's offset, so the user can
        // tell that 23:40 is not Berlin time.
        QCOMPARE(time->toolTip(), QStringLiteral("Ortszeit des Geräts, UTC-04:00"));
        QCOMPARE(child<QLabel>(*w, "localTimeLabel")->toolTip(), QStringLiteral("Ortszeit des Geräts, UTC-04:00"));
        time->setFocus(Qt::MouseFocusReason);
        time->selectAll();
        QTest::keyClicks(time, "22:10");
        QTest::keyClick(time, Qt::Key_Tab);
        // An edited time goes back through the device offset: 22:10 at -04:00 is 02:10 UTC.
        QCOMPARE(w.list().Entry(1).utcTime(), QStringLiteral("02:10"));
    }

    void typeChoiceCountsWhenTheListCloses()
    {
        Window w;
        import(w);
        auto *types = child<QComboBox>(*w, "logTypeBox");
        // Three entries count as loggable, and the end number 2 fits a running number of 0 plus
        // three marked entries minus one.
        QCOMPARE(text(*w, "loggableCountLabel"), QStringLiteral(" 3 "));
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("2"));
        // Arrow keys in the closed box change the box only.
        types->setFocus(Qt::TabFocusReason);
        // In a closed box, Down only moves the current text on; the entry keeps Found it and the
        // list stays unmodified.
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), QStringLiteral("Didn't find it"));
        QCOMPARE(w.list().Entry(0).logType(), QStringLiteral("Found it"));
        QVERIFY(!w.list().IsModified());
        // Chosen from the list, the type reaches the entry, its row and the counters.
        types->showPopup();
        QTRY_VERIFY(types->view()->isVisible());
        QAbstractItemView *list = types->view();
        // Row 2 of the box's model is the type the checks below expect, Write Note.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(types->model()->index(2, 0)).center());
        QTRY_VERIFY(!types->view()->isVisible());
        QTRY_COMPARE(w.list().Entry(0).logType(), QStringLiteral("Write Note"));
        QCOMPARE(w.list().index(0, FieldNotesList::ColType).data().toString(), QStringLiteral("Write Note"));
        // Write Note is not counted: the count drops from 3 to 2 and the end number from 2 to 1.
        QCOMPARE(text(*w, "loggableCountLabel"), QStringLiteral(" 2 "));
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("1"));
        QVERIFY(w.list().IsModified());
        // After the choice, the focus leaves the box.
        QVERIFY(!types->hasFocus());
    }

    void runningNumberField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("running");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("Enter takes it") << "50" << int(Qt::Key_Return) << "50" << 50 << "52"
                                        << "";
        // Escape puts back the running number held before editing, 0, and leaves the end number at
        // 2.
        QTest::newRow("Escape restores it") << "50" << int(Qt::Key_Escape) << "0" << 0 << "2"
                                            << "";
        // An empty field is taken as 0, not refused.
        QTest::newRow("empty is 0") << "" << int(Qt::Key_Tab) << "0" << 0 << "2"
                                    << "";
        // The message quotes the typed text between doubled apostrophes.
        QTest::newRow("no whole number") << "12a" << int(Qt::Key_Tab) << "12a" << 0 << "2"
                                         << "''12a'' ist kein gültiger Integer-Wert";
    }
    void runningNumberField()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        QFETCH(int, running);
        QFETCH(QString, end);
        QFETCH(QString, message);
        Window w;
        import(w);
        UserDialogs::Script script;
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        auto *number = child<QLineEdit>(*w, "runningNumberEdit");
        // Unlike the date and time fields, this field loses the focus even after a refusal; the
        // check below holds for every row.
        typeInto(number, typed, Qt::Key(key));
        QVERIFY(!number->hasFocus());
        QCOMPARE(number->text(), shown);
        QCOMPARE(w.list().RunningNumber(), running);
        QCOMPARE(text(*w, "endNumberLabel"), end);
        QCOMPARE(script.questions.value(0).text, message);
    }

    // Running number 100 and three ticked finds: the next batch starts at 103.
    void updateCloseMovesTheNumberOn_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("running");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing unsaved") << false << 0 << 103 << true << false;
        QTest::newRow("unsaved, Ja saves first") << true << int(QMessageBox::Yes) << 103 << true << true;
        QTest::newRow("unsaved, Nein drops them") << true << int(QMessageBox::No) << 103 << true << false;
        QTest::newRow("unsaved, Abbrechen keeps all")
            << true << int(QMessageBox::Cancel) << 100 << false << false;
    }
    void updateCloseMovesTheNumberOn()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(int, running);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString path = WriteTestFile(m_folder->filePath("GCTemp.txt"), batch());
        Window w;
        w.window->openRecentFile(path);
        // The end number fits the file's running number of 100 plus three marked entries minus
        // one: 102.
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("102"));
        if (changed)
            typeInto(child<QLineEdit>(*w, "cacheCodeEdit"), "GC1NEU");
        UserDialogs::Script script;
        if (changed)
            script.Answer(QMessageBox::StandardButton(answer));
        if (saved)
            script.Answer(QMessageBox::Ok);
        QTest::mouseClick(child<QPushButton>(*w, "updateCloseButton"), Qt::LeftButton);
        // An empty answer queue shows that every question the row expected was actually asked.
        QVERIFY(script.answers.isEmpty());
        // Cancel keeps the running number at 100; every other answer moves it on past the three
        // marked entries, to 103.
        QCOMPARE(w.list().RunningNumber(), running);
        QCOMPARE(text(*w, "runningNumberEdit"), QString::number(running));
        // A closed list is emptied; after Cancel all four entries stay and the list is still
        // modified.
        QCOMPARE(w.list().Count(), closed ? 0 : 4);
        QCOMPARE(ContentOf(path).contains("GC1NEU"), saved);
        QCOMPARE(w.list().IsModified(), !closed);
    }

    void updateCloseWithoutFindsAddsOne()
    {
        Window w;
        import(w, WriteTestFile(m_folder->filePath("v.txt"), "GC1,2016-09-25T10:15Z,Write Note,\"\"\r\n"));
        // With one Write Note and no find, closing still sets the running number to 1, and the end
        // number is 1 as well.
        QTest::mouseClick(child<QPushButton>(*w, "updateCloseButton"), Qt::LeftButton);
        QCOMPARE(w.list().RunningNumber(), 1);
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("1"));
    }

    // The notes reach their entry and row with every keystroke; header and footer when left.
    void editorsWriteIntoTheEntry()
    {
        Window w;
        import(w);
        QVERIFY(!w.list().IsModified());
        QPlainTextEdit *notes = editor(w, "notesEditor");
        notes->setFocus(Qt::MouseFocusReason);
        notes->moveCursor(QTextCursor::End);
        // The notes are copied on every keystroke, so the entry and its row show the added !
        // without the editor being left.
        QTest::keyClicks(notes, "!");
        QCOMPARE(w.list().Entry(0).notes(), QStringLiteral("Dziękuję! Było miło – ł ę ś!"));
        QCOMPARE(w.list().index(0, FieldNotesList::ColNotes).data().toString(), QStringLiteral("Dziękuję! Było miło – ł ę ś!"));
        QVERIFY(w.list().IsModified());

        QPlainTextEdit *header = editor(w, "headerEditor");
        header->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(header, "Hallo \"Team\"");
        QTest::keyClick(header, Qt::Key_Return);
        QTest::keyClicks(header, "zwei");
        // A double quote typed into the header is shown as a single quote.
        QCOMPARE(header->toPlainText(), QStringLiteral("Hallo 'Team'\nzwei"));
        // While the header editor keeps the focus, the entry's header stays empty.
        QCOMPARE(w.list().Entry(0).header(), QString());
        editor(w, "footerEditor")->setFocus(Qt::TabFocusReason);
        // Leaving the editor writes the header with a CRLF line break where the editor shows \n.
        QCOMPARE(w.list().Entry(0).header(), QStringLiteral("Hallo 'Team'\r\nzwei"));

        // Another entry fills the editors without counting as a change.
        w.list().SetModified(false);
        QTableView *view = w.window->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, 2)).center());
        // The stored line break of the second entry is shown as \n in the editor.
        QCOMPARE(editor(w, "notesEditor")->toPlainText(), QStringLiteral("Muggels überall,\nspäter nochmal"));
        QVERIFY(!w.list().IsModified());
    }

    // Saving while the header is still being typed saves what was typed.
    void saveTakesOverTheTextBeingTyped()
    {
        Window w;
        import(w);
        QPlainTextEdit *header = editor(w, "headerEditor");
        header->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(header, "Moin");
        const QString path = m_folder->filePath("GCTemp.txt");
        UserDialogs::Script script;
        script.ChooseFile(path);
        // Ctrl+S is pressed while the header editor has the focus and has never been left.
        QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
        // The typed header reaches the file, and the save clears the modified flag.
        QVERIFY(ContentOf(path).contains("\x02Moin\x03"));
        QVERIFY(!w.list().IsModified());
    }

    // A code, date or time being typed (the field not yet left) is taken over before a
    // command replaces or merges the list, whichever way the file comes.
    void typedFieldSurvivesCommandsOnTheList_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // what the entry holds afterwards
        // Each of the four ways a file arrives is combined with each of the three fields, giving
        // twelve rows.
        for (const char *command : {"Öffnen", "Zuletzt verwendet", "Datei von außen", "Import"}) {
            QTest::addRow("%s, code", command) << QString::fromUtf8(command) << "cacheCodeEdit"
                                               << "gc9neu"
                                               << "GC9NEU";
            QTest::addRow("%s, date", command) << QString::fromUtf8(command) << "dateEdit"
                                               << "2016-09-24"
                                               << "2016-09-24";
            QTest::addRow("%s, time", command) << QString::fromUtf8(command) << "timeEdit"
                                               << "1234"
                                               << "12:34";
        }
    }
    void typedFieldSurvivesCommandsOnTheList()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const QString other = WriteTestFile(m_folder->filePath("GCTemp_alt.txt"), batch());
        const QString saved = m_folder->filePath("GCTemp_neu.txt");
        Window w;
        import(w);
        auto *edit = child<QLineEdit>(*w, qPrintable(field));
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // The field is typed into but never left, so only the command can take the text over.
        QTest::keyClicks(edit, typed);

        UserDialogs::Script script;
        if (command == "Import") {
            // Replacing the list asks to save it first: the file holds what was typed.
            script.Answer(QMessageBox::Yes);
            script.ChooseFile(saved);
            script.Answer(QMessageBox::Ok);
            script.ChooseFile(
                WriteTestFile(m_folder->filePath("visits_2.txt"), "GC9,2016-10-01T10:00Z,Found it,\"\"\r\n"));
            w.window->importVisitsFile();
        } else {
            script.Answer(QMessageBox::Yes); // add the file's entries to the open ones
            if (command == "Öffnen") {
                script.ChooseFile(other);
                // The window must be active for Ctrl+O to reach its shortcut.
                QApplication::setActiveWindow(w.window.get());
                QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
            } else if (command == "Zuletzt verwendet") {
                w.window->openRecentFile(other);
            } else {
                w.window->OpenFileFromOutside(other);
            }
        }
        QVERIFY2(script.answers.isEmpty() && script.files.isEmpty(), "a dialog was not shown");
        if (command == "Import") {
            // The file holds the device time: 12:34 in Berlin is written as 10:34, while a code or
            // date is written as typed.
            QVERIFY(ContentOf(saved).contains(kept == "12:34" ? QByteArray("10:34") : kept.toLatin1()));
            return;
        }
        // The merged list holds the open entries and the four of batch(), nine in all.
        QCOMPARE(w.list().Count(), 9);
        QStringList values;
        for (int i = 0; i < w.list().Count(); ++i) {
            const FieldNote &entry = w.list().Entry(i);
            values << (field == "cacheCodeEdit" ? entry.cacheCode()
                       : field == "dateEdit"  ? entry.localDate()
                                              : entry.localTime());
        }
        // The typed value only has to appear in some entry, because the merge may change the
        // order.
        QVERIFY2(values.contains(kept), qPrintable(values.join(u' ')));
    }

    // A field left earlier is not taken over again by a later command with its old values.
    void fieldLeftEarlierIsNotCommittedAgain()
    {
        const QString path = WriteTestFile(m_folder->filePath("GCTemp.txt"), batch());
        Window w;
        w.window->openRecentFile(path);
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("102"));
        auto *number = child<QLineEdit>(*w, "runningNumberEdit");
        number->setFocus(Qt::MouseFocusReason);
        number->selectAll();
        QTest::keyClicks(number, "200");
        editor(w, "notesEditor")->setFocus(Qt::MouseFocusReason); // the number is left
        // Leaving the field took 200, giving an end number of 200 plus three marked entries minus
        // one: 202.
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("202"));
        // Space on the selected first row: one find fewer, the selection as it was.
        w.window->ListView()->setFocus(Qt::MouseFocusReason);
        // Space unticks the selected first row, so the end number drops by one to 201.
        QTest::keyClick(w.window->ListView(), Qt::Key_Space);
        QCOMPARE(w.list().EndNumber(), 201);
        const QString code = w.list().Entry(1).cacheCode();
        // With the flag cleared, any later write-back of stale values would show up as a
        // modification.
        w.list().SetModified(false);
        UserDialogs::Script script;
        // "HTML", like every command, takes over the field being typed in first: none is.
        QTest::mouseClick(child<QToolButton>(*w, "previewButton"), Qt::LeftButton);
        QCOMPARE(w.list().EndNumber(), 201);
        QCOMPARE(w.list().RunningNumber(), 200);
        QCOMPARE(w.list().Entry(1).cacheCode(), code);
        QVERIFY(!w.list().IsModified());
    }

    // Another window or a context menu taking the focus from the notes is no leaving: the
    // preview is not built again.
    void notesKeepThePreviewWhileAnotherWindowHasTheFocus()
    {
        Window w;
        import(w);
        auto *browser = dynamic_cast<StandInBrowser *>(child<WebArea>(*w, "webArea")->CurrentBrowser());
        QVERIFY(browser);
        QApplication::setActiveWindow(w.window.get());
        QPlainTextEdit *notes = editor(w, "notesEditor");
        notes->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(notes->hasFocus());
        const qsizetype shown = browser->navigated.size();
        // Activating another top-level window takes the focus from the notes without moving it to
        // another control of this window.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!notes->hasFocus());
        QApplication::setActiveWindow(w.window.get());
        QTRY_VERIFY(notes->hasFocus());
        QCOMPARE(browser->navigated.size(), shown);
        // Leaving for another control of the window is leaving.
        editor(w, "footerEditor")->setFocus(Qt::TabFocusReason);
        // Moving to the footer editor rebuilds the preview exactly once.
        QCOMPARE(browser->navigated.size(), shown + 1);
    }

    void smilieDropsUnderThePointer()
    {
        Window w;
        import(w);
        QPlainTextEdit *notes = editor(w, "notesEditor");
        // "Dziękuję!" - the pointer on the "k".
        const QRect k = notes->cursorRect([&] {
            QTextCursor c(notes->document());
            c.setPosition(3);
            return c;
        }());
        // One pixel right of the cursor's left edge, at mid-height, places the drop at position 3:
        // Dzi[;)]ękuję.
        const QPoint where(k.left() + 1, k.center().y());
        QWidget palette; // stands in for the palette: a drag from this program
        std::unique_ptr<QMimeData> mime(SmilieMimeData(QStringLiteral("[;)]")));
        // The three events are sent directly to the viewport, so no real drag loop is needed.
        QDragEnterEvent enter(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes->viewport(), &enter);
        QDragMoveEvent move(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes->viewport(), &move);
        QDropEvent drop(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes->viewport(), &drop);
        QCOMPARE(w.list().Entry(0).notes(), QStringLiteral("Dzi[;)]ękuję! Było miło – ł ę ś"));
        QVERIFY(w.list().IsModified());
    }

    void colourMenuWrapsTheSelection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("after");
        QTest::newRow("Rot") << "Hallo"
                             << "popmnuRed"
                             << "[red]Hallo[/red]";
        // Black removes colour tags whatever their case, leaving only the text.
        QTest::newRow("Schwarz") << "[Red]Hallo[/RED]"
                                 << "popmnuBlack"
                                 << "Hallo";
        // The selected text keeps its CRLF inside the tags.
        QTest::newRow("Purpur over two lines") << "a\r\nb"
                                               << "popmnuPurple"
                                               << "[purple]a\r\nb[/purple]";
    }
    void colourMenuWrapsTheSelection()
    {
        QFETCH(QString, before);
        QFETCH(QString, item);
        QFETCH(QString, after);
        Window w;
        import(w);
        QPlainTextEdit *notes = editor(w, "notesEditor");
        SetEditorText(*notes, before);
        notes->setFocus(Qt::MouseFocusReason);
        notes->selectAll();
        QStringList captions;
        // The menu runs its own loop; it is found and answered from inside it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QMenu *menu = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                // The menu is found among the visible top-level widgets by its object name.
                if (top->isVisible() && top->objectName() == QLatin1String("PopupMenuRTF"))
                    menu = qobject_cast<QMenu *>(top);
            }
            if (!menu)
                return;
            // The timer is stopped first, so the menu is answered only once.
            answer.stop();
            for (QAction *a : menu->actions())
                captions << a->text();
            for (QAction *a : menu->actions()) {
                if (a->objectName() == item)
                    a->trigger();
            }
            // Closing the menu ends its loop, and sendEvent below returns.
            menu->close();
        });
        answer.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                notes->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(notes->viewport(), &event);
        // The empty string stands for the separator, whose action has no text.
        QCOMPARE(captions, (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", QString(),
                                        "Schwarz", "Rot", "Gelb", "Blau", "Purpur"}));
        QCOMPARE(w.list().Entry(0).notes(), after);
        QVERIFY(w.list().IsModified());
    }

    // "Kopf schreiben" writes into every entry, marked or not, and shows the first.
    void writeCommandsFillEveryEntry_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Kopf schreiben") << "writeHeaderButton";
        QTest::newRow("Fuß schreiben") << "writeFooterButton";
    }
    void writeCommandsFillEveryEntry()
    {
        QFETCH(QString, button);
        const bool header = button == "writeHeaderButton";
        Window w;
        import(w);
        // The dialog holds its own header and footer editors, separate from the window's editors
        // of the same names.
        auto *blocks = w.window->findChild<TextBlocksDialog *>();
        QVERIFY(blocks);
        auto *blockEditor = blocks->findChild<QPlainTextEdit *>(header ? "headerEditor" : "footerEditor");
        QVERIFY(blockEditor);
        SetEditorText(*blockEditor, QStringLiteral("Danke fürs Verstecken!"));
        QTableView *view = w.window->ListView();
        // Selecting row 3 first lets the test see the write command move the selection back to row
        // 0.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(3, 2)).center());
        QTest::mouseClick(child<QPushButton>(*w, qPrintable(button)), Qt::LeftButton);
        for (int i = 0; i < w.list().Count(); ++i)
            QCOMPARE(header ? w.list().Entry(i).header() : w.list().Entry(i).footer(),
                     QStringLiteral("Danke fürs Verstecken!"));
        QVERIFY(view->selectionModel()->isRowSelected(0, {}));
        QCOMPARE(editor(w, header ? "headerEditor" : "footerEditor")->toPlainText(),
                 QStringLiteral("Danke fürs Verstecken!"));
        QVERIFY(w.list().IsModified());
    }

    void writeCommandOnAnEmptyListDoesNothing()
    {
        Window w;
        QTest::mouseClick(child<QPushButton>(*w, "writeFooterButton"), Qt::LeftButton);
        QVERIFY(!w.list().IsModified());
        // With no entries, the command changes nothing and there is still nothing to save.
        QVERIFY(!action(*w, "saveAction")->isEnabled());
    }

    // "GC+" on an empty window: the new entry makes a list that can be saved and exported.
    // Without a code the dialog says so and stays; cancelled, nothing is added.
    void addingByHand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("added") << "gc4711" << 1 << "";
        QTest::newRow("no code") << "" << 0 << "Cachedaten unvollständig !!!";
    }
    void addingByHand()
    {
        QFETCH(QString, code);
        QFETCH(int, count);
        QFETCH(QString, message);
        Window w;
        // The dialog exists as a child of the window before it is shown, so it can be found here.
        auto *dialog = w.window->findChild<NewFieldNoteDialog *>();
        QVERIFY(dialog);
        UserDialogs::Script script;
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        bool stayed = false;
        // Clicking addButton blocks in the modal dialog, so the dialog is filled from this
        // zero-delay callback, which runs inside that loop.
        QTimer::singleShot(0, dialog, [dialog, code, &stayed] {
            // If the dialog never shows, the QTRY macro returns from the lambda and leaves the
            // click blocked; the test relies on the dialog appearing.
            QTRY_VERIFY(dialog->isVisible());
            // Offscreen, a modal dialog is not made active by itself.
            QApplication::setActiveWindow(dialog);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("cacheCodeEdit"));
            edit->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(edit, code);
            auto *date = dialog->findChild<QLineEdit *>(QStringLiteral("dateEdit"));
            date->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(date, QStringLiteral("2016-09-25"));
            auto *time = dialog->findChild<QLineEdit *>(QStringLiteral("timeEdit"));
            time->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(time, QStringLiteral("1015"));
            // Return asks the dialog to accept. Without a code, the message box is answered with
            // the queued Ok and the dialog stays open.
            QTest::keyClick(time, Qt::Key_Return);
            stayed = dialog->isVisible();
            // Rejecting the dialog that stayed open ends its loop, so the click below returns.
            if (stayed)
                dialog->reject();
        });
        QTest::mouseClick(child<QPushButton>(*w, "addButton"), Qt::LeftButton);
        QCOMPARE(script.questions.value(0).text, message);
        QCOMPARE(script.questions.size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(stayed, count == 0);
        QCOMPARE(w.list().Count(), count);
        // Only an added entry makes the list modified and enables the commands that need a list.
        QCOMPARE(w.list().IsModified(), count > 0);
        for (const char *name : {"saveAction", "saveAsAction", "closeAction", "exportAction"})
            QCOMPARE(action(*w, name)->isEnabled(), count > 0);
        QCOMPARE(text(*w, "cacheCodeEdit"), count > 0 ? QStringLiteral("GC4711") : QString());
        QCOMPARE(text(*w, "timeEdit"), count > 0 ? QStringLiteral("10:15") : QString());
    }

private:
    // The folder is made anew in init for each row.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
