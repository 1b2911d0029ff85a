/*
 * Widget tests of TextBlocksDialog, driven through its child widgets looked up by object name. A
 * Fixture writes kopf.txt and fuss.txt into a temporary folder, fills a SettingsStore kept in that
 * same folder with remembered header and footer texts, builds the dialog with the folder as its
 * only search folder, calls Load, then shows and activates the window. The tests act as a user
 * would: picking entries from the combo boxes' drop-down lists, typing into their line edits or
 * into the LogTextEditor fields, clicking buttons and sending synthetic drag events. They then
 * check CurrentHeader and CurrentFooter, the remembered settings, the list entries, focus colours
 * and fonts, and the caret position.
 */
#include "compose/logtexteditor.h"
#include "compose/textblocksdialog.h"
#include "settings/settingsstore.h"
#include "testfiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Four lines giving the header blocks "Familie" and "Rad"; this is the Fixture's default kopf.txt.
const QByteArray FourLines = "Familie\r\nHeute mit der Familie.\r\nRad\r\nMit dem Rad.\r\n";

// Finds a widget by object name anywhere below the window; a missing name aborts the whole run
// with qFatal, since every caller dereferences the result at once.
template <typename T> T *child(QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// Collects every item text in index order, so a test can compare a whole drop-down list, "letzter
// Eintrag" first.
QStringList choices(QComboBox *box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

// The text-block files of the test's own folder (null: no such file), the remembered
// blocks in the settings, and the dialog created and loaded as at start-up.
struct Fixture
{
    // A null QByteArray such as QByteArray() leaves that file unwritten, while an empty but
    // non-null QByteArray("") writes an empty file; the defaults give two header blocks and one
    // footer block.
    explicit Fixture(const QByteArray &kopf = FourLines, const QByteArray &fuss = "Dank\r\nDanke!\r\n")
    {
        if (!kopf.isNull())
            WriteTestFile(folder.filePath("kopf.txt"), kopf);
        if (!fuss.isNull())
            WriteTestFile(folder.filePath("fuss.txt"), fuss);
        settings.SetText(Setting::TextBausteinKopf, QStringLiteral("Hallo zusammen"));
        settings.SetText(Setting::TextBausteinFuss, QStringLiteral("Gruß"));
        // The temporary folder is the only folder searched for the block files.
        dialog = std::make_unique<TextBlocksDialog>(settings, QStringList{folder.path()},
                                                     QStringLiteral(WENDRIX_SOURCE_DIR "/data"));
        // Load's messages are kept so startUpLoad can compare them; the tests expect one per
        // missing file, header first.
        messages = dialog->Load();
        dialog->show();
        // Key, mouse and focus events in the tests depend on the window being exposed and active;
        // qWait(0) lets the pending activation events run first.
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the dialog did not show");
        dialog->activateWindow();
        QTest::qWait(0);
    }

    LogTextEditor *header() { return child<LogTextEditor>(*dialog, "headerEditor"); }
    LogTextEditor *footer() { return child<LogTextEditor>(*dialog, "footerEditor"); }
    QComboBox *headerChoice() { return child<QComboBox>(*dialog, "headerBlockBox"); }
    // Left-clicks the named button; QAbstractButton matches push and tool buttons alike.
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(*dialog, name), Qt::LeftButton); }
    // Picks an entry from the drop-down list as the user does.
    void choose(QComboBox *box, int index)
    {
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        // Setting the view's index and pressing Return goes through the popup as a keyboard user
        // does, rather than calling setCurrentIndex on the box itself; the final wait makes sure
        // the popup has closed before the test goes on.
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
    }
    // Focus first so the keys reach the editor, caret at the end so text is appended: "Hallo
    // zusammen" plus "!" gives "Hallo zusammen!".
    void typeAtEnd(LogTextEditor *editor, const QString &text)
    {
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
    }

    // Members are built in declaration order, so the folder exists before the settings initialiser
    // uses its path; the dialog, declared later, is destroyed before the store it was given.
    QTemporaryDir folder;
    // The ini file lives in the temporary folder, so each test starts from fresh settings.
    SettingsStore settings{folder.path(), SettingsLocation{folder.filePath("Wendrix.ini")}};
    std::unique_ptr<TextBlocksDialog> dialog;
    QStringList messages;
};

// Sends enter, move and drop straight to the target instead of running a real drag; the move
// event's acceptance is reported through accepted when given, and the drop is sent either way.
void drag(QWidget *target, QMimeData *mime, QPoint at, bool *accepted = nullptr)
{
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (accepted)
        *accepted = move.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

class TestTextBlocksDialog : public QObject
{
    Q_OBJECT

private slots:
    void captionsAsWritten()
    {
        Fixture f;
        // Captions are compared exactly, including the spaces around the group titles.
        QCOMPARE(f.dialog->windowTitle(), "Textbausteine");
        QCOMPARE(child<QGroupBox>(*f.dialog, "headerGroup")->title(), " Kopf ");
        QCOMPARE(child<QGroupBox>(*f.dialog, "footerGroup")->title(), " Fuß ");
        QCOMPARE(child<QPushButton>(*f.dialog, "okButton")->text(), "OK");
        QCOMPARE(child<QPushButton>(*f.dialog, "cancelButton")->text(), "Abbrechen");
    }

    void startUpLoad_data()
    {
        QTest::addColumn<QByteArray>("kopf"); // null: the file is missing
        QTest::addColumn<QByteArray>("fuss");
        QTest::addColumn<QStringList>("headerChoices");
        QTest::addColumn<QStringList>("footerChoices");
        QTest::addColumn<QStringList>("messages");

        // Each combo box is expected to list this entry first, ahead of the file's names.
        const QString last = QStringLiteral("letzter Eintrag");
        QTest::newRow("pairs of lines")
            << FourLines << QByteArray("Dank\nDanke!") << QStringList{last, "Familie", "Rad"}
            << QStringList{last, "Dank"} << QStringList{};
        // Empty but non-null footer bytes write an empty fuss.txt: no blocks and, unlike a missing
        // file, no message.
        QTest::newRow("three lines give no block and no message")
            << QByteArray("A\r\nTa\r\nB\r\n") << QByteArray("") << QStringList{last} << QStringList{last}
            << QStringList{};
        // Null bytes for both sides leave both files unwritten.
        QTest::newRow("missing files are told, header first")
            << QByteArray() << QByteArray() << QStringList{last} << QStringList{last}
            << QStringList{"Datei 'kopf.txt' nicht vorhanden", "Datei 'fuss.txt' nicht vorhanden"};
        QTest::newRow("only the footer file missing")
            << FourLines << QByteArray() << QStringList{last, "Familie", "Rad"} << QStringList{last}
            << QStringList{"Datei 'fuss.txt' nicht vorhanden"};
    }
    void startUpLoad()
    {
        QFETCH(QByteArray, kopf);
        QFETCH(QByteArray, fuss);
        QFETCH(QStringList, headerChoices);
        QFETCH(QStringList, footerChoices);
        QFETCH(QStringList, messages);

        Fixture f(kopf, fuss);
        QCOMPARE(f.messages, messages);
        QCOMPARE(choices(f.headerChoice()), headerChoices);
        QCOMPARE(choices(child<QComboBox>(*f.dialog, "footerBlockBox")), footerChoices);
        // The header choice starts on "letzter Eintrag" at index 0.
        QCOMPARE(f.headerChoice()->currentIndex(), 0);
        // The editors start with the remembered blocks, not with a block of the file.
        QCOMPARE(f.dialog->CurrentHeader(), "Hallo zusammen");
        QCOMPARE(f.dialog->CurrentFooter(), "Gruß");
    }

    void choosingPutsTheBlockIntoTheEditor()
    {
        Fixture f;
        // Index 2 is "Rad", after "letzter Eintrag" and "Familie".
        f.choose(f.headerChoice(), 2);
        QCOMPARE(f.dialog->CurrentHeader(), "Mit dem Rad.");
        f.choose(child<QComboBox>(*f.dialog, "footerBlockBox"), 1);
        QCOMPARE(f.dialog->CurrentFooter(), "Danke!");
        // Typing a name chooses its block; free text chooses nothing.
        f.headerChoice()->lineEdit()->clear();
        QTest::keyClicks(f.headerChoice()->lineEdit(), "Famili");
        // "Famili" is only a prefix, so the block chosen before stays in the editor.
        QCOMPARE(f.dialog->CurrentHeader(), "Mit dem Rad.");
        QTest::keyClicks(f.headerChoice()->lineEdit(), "e");
        QCOMPARE(f.dialog->CurrentHeader(), "Heute mit der Familie.");
        // Typing into the line edit never adds entries to the list.
        QCOMPARE(choices(f.headerChoice()), (QStringList{"letzter Eintrag", "Familie", "Rad"}));
    }

    // Only a name typed exactly chooses its block; a prefix or other letter case, with or
    // without Enter, leaves the editor's unconfirmed text alone.
    void typedChoiceMatchesExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("header");
        // The remembered header with ", ihr" appended by typeAtEnd; rows whose typed name matches
        // nothing expect this text unchanged.
        const QString own = "Hallo zusammen, ihr";
        QTest::newRow("exact name") << "Familie" << false << "Heute mit der Familie.";
        QTest::newRow("exact name and Enter") << "Familie" << true << "Heute mit der Familie.";
        QTest::newRow("prefix and Enter") << "famil" << true << own;
        QTest::newRow("other letter case and Enter") << "familie" << true << own;
        QTest::newRow("prefix in the right case and Enter") << "Fam" << true << own;
    }
    void typedChoiceMatchesExactly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, header);
        Fixture f;
        f.typeAtEnd(f.header(), ", ihr");
        QLineEdit *edit = f.headerChoice()->lineEdit();
        edit->setFocus();
        // Selecting everything makes the typed name replace the line edit's current text instead
        // of being appended to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.dialog->CurrentHeader(), header);
        QVERIFY(f.dialog->isVisible()); // Enter does not close the dialog either
        QCOMPARE(choices(f.headerChoice()), (QStringList{"letzter Eintrag", "Familie", "Rad"}));
    }

    // Another window taking the focus for a while is no leaving: the caret stays where it
    // was. Leaving for another control of the dialog puts it at the start.
    void caretStaysWhileAnotherWindowHasTheFocus()
    {
        Fixture f;
        f.typeAtEnd(f.header(), "!");
        QApplication::setActiveWindow(f.dialog.get());
        QTRY_VERIFY(f.header()->hasFocus());
        const int end = f.header()->textCursor().position();
        // A second top-level window takes the activation away from the dialog.
        QWidget palette;
        palette.show();
        QApplication::setActiveWindow(&palette);
        QTRY_VERIFY(!f.header()->hasFocus());
        QCOMPARE(f.header()->textCursor().position(), end);
        QApplication::setActiveWindow(f.dialog.get());
        QTRY_VERIFY(f.header()->hasFocus());
        // TabFocusReason marks a move within the dialog, after which the header's caret is
        // expected back at position 0.
        f.footer()->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.header()->textCursor().position(), 0);
    }

    // Gone while its header editor has the focus, the dialog hears nothing of its children.
    void goesQuietlyWithTheFocusInItsEditor()
    {
        Fixture f;
        f.typeAtEnd(f.header(), "!");
        QApplication::setActiveWindow(f.dialog.get());
        QTRY_VERIFY(f.header()->hasFocus());
        // The test passes if reset returns without the dialog reacting to its children losing
        // focus.
        f.dialog.reset();
    }

    void okAndCancel_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("header");     // what "Kopf schreiben" would write
        QTest::addColumn<QString>("remembered"); // "TextBausteinKopf" afterwards
        QTest::addColumn<QString>("rememberedFooter");

        // Each row lists steps run in order, then the expected editor text and both remembered
        // settings.
        QTest::newRow("typed, then OK keeps it") << QStringList{"type", "OK"} << "Hallo zusammen!"
                                                 << "Hallo zusammen!"
                                                 << "Gruß";
        // A chosen block is not a user edit, so OK is expected to leave the remembered header at
        // its start value.
        QTest::newRow("chosen, then OK remembers nothing new")
            << QStringList{"choose Rad", "OK"} << "Mit dem Rad."
            << "Hallo zusammen"
            << "Gruß";
        QTest::newRow("typed, then chosen: the choice wins and OK remembers nothing new")
            << QStringList{"type", "choose Rad", "OK"} << "Mit dem Rad."
            << "Hallo zusammen"
            << "Gruß";
        QTest::newRow("Abbrechen keeps the typed text without remembering it")
            << QStringList{"type", "Abbrechen"} << "Hallo zusammen!"
            << "Hallo zusammen"
            << "Gruß";
        QTest::newRow("OK after Abbrechen still remembers it")
            << QStringList{"type", "Abbrechen", "OK"} << "Hallo zusammen!"
            << "Hallo zusammen!"
            << "Gruß";
        QTest::newRow("footer typed, then OK") << QStringList{"type footer", "OK"} << "Hallo zusammen"
                                               << "Hallo zusammen"
                                               << "Gruß!";
        // After OK remembered "Hallo zusammen!", choosing index 0 is expected to bring back the
        // start-up text "Hallo zusammen", not the newly remembered one.
        QTest::newRow("a confirmed text, then letzter Eintrag brings back the start-up one")
            << QStringList{"type", "OK", "choose letzter Eintrag"} << "Hallo zusammen"
            << "Hallo zusammen!"
            << "Gruß";
    }
    void okAndCancel()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, header);
        QFETCH(QString, remembered);
        QFETCH(QString, rememberedFooter);

        Fixture f;
        for (const QString &step : steps) {
            // OK and Abbrechen hide the dialog, so it is shown again before a later step acts on
            // it.
            if (!f.dialog->isVisible())
                f.dialog->show();
            if (step == "type")
                f.typeAtEnd(f.header(), "!");
            else if (step == "type footer")
                f.typeAtEnd(f.footer(), "!");
            else if (step == "choose Rad")
                f.choose(f.headerChoice(), 2);
            else if (step == "choose letzter Eintrag")
                f.choose(f.headerChoice(), 0);
            else if (step == "OK")
                f.click("okButton");
            else if (step == "Abbrechen")
                f.click("cancelButton");
            // Both buttons are expected to close the dialog.
            if (step == "OK" || step == "Abbrechen")
                QVERIFY(!f.dialog->isVisible());
        }
        QCOMPARE(f.dialog->CurrentHeader(), header);
        QCOMPARE(f.settings.Text(Setting::TextBausteinKopf), remembered);
        QCOMPARE(f.settings.Text(Setting::TextBausteinFuss), rememberedFooter);
    }

    void quoteRule_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("expected");
        // A typed double quote is expected to turn into an apostrophe, a pasted one to stay; both
        // rows expect IsChanged to be true.
        QTest::newRow("a typed quote becomes an apostrophe") << false << "Gruß'x'";
        QTest::newRow("a pasted quote stays") << true << "Gruß\"x\"";
    }
    void quoteRule()
    {
        QFETCH(bool, paste);
        QFETCH(QString, expected);
        Fixture f;
        f.footer()->setFocus();
        f.footer()->moveCursor(QTextCursor::End);
        if (paste) {
            // Puts the text on the system clipboard, which paste then reads.
            QApplication::clipboard()->setText("\"x\"");
            f.footer()->paste();
        } else {
            QTest::keyClicks(f.footer(), "\"x\"");
        }
        QCOMPARE(f.dialog->CurrentFooter(), expected);
        QVERIFY(f.footer()->IsChanged());
    }

    void focusColoursAndHeaderFont()
    {
        Fixture f;
        // The expected background colour of whichever editor has the focus.
        const QColor lightYellow(255, 255, 200);
        const int footerSize = f.footer()->font().pixelSize();
        f.header()->setFocus();
        f.header()->moveCursor(QTextCursor::End);
        QTRY_VERIFY(f.header()->hasFocus());
        QCOMPARE(f.header()->palette().color(QPalette::Base), lightYellow);
        // The header's font is expected to differ from point size 10 while focused and return to
        // 10 once it leaves, while the footer's pixel size stays the same.
        QVERIFY(f.header()->font().pointSize() != 10);

        f.footer()->setFocus();
        QTRY_VERIFY(f.footer()->hasFocus());
        QCOMPARE(f.header()->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(f.header()->font().pointSize(), 10);
        // Leaving the header for another control of the dialog puts its caret at the start.
        QCOMPARE(f.header()->textCursor().position(), 0);
        QCOMPARE(f.footer()->palette().color(QPalette::Base), lightYellow);

        f.headerChoice()->setFocus();
        QTRY_VERIFY(!f.footer()->hasFocus());
        QCOMPARE(f.footer()->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(f.footer()->font().pixelSize(), footerSize);
    }

    void smilieDrop()
    {
        Fixture f;
        // "Hallo zusammen": the wink lands between "zu" and "sammen", where it is dropped.
        QTextCursor at(f.header()->document());
        // Position 8 lies after "Hallo zu": five letters, a space and two more.
        at.setPosition(8);
        // The centre of the caret rectangle at that position is the drop point in the editor's
        // coordinates.
        const QPoint between = f.header()->cursorRect(at).center();
        // The unique_ptr deletes the MIME data after drag has sent its events.
        std::unique_ptr<QMimeData> smilie(SmilieMimeData("[;)]"));
        bool accepted = false;
        drag(f.header()->viewport(), smilie.get(), between, &accepted);
        QVERIFY(accepted);
        QCOMPARE(f.dialog->CurrentHeader(), "Hallo zu[;)]sammen");
        // A dropped smilie is an edit that "OK" keeps.
        f.click("okButton");
        QCOMPARE(f.settings.Text(Setting::TextBausteinKopf), "Hallo zu[;)]sammen");
    }

    void otherDragsInsertNothing()
    {
        Fixture f;
        // Plain text holding a smilie code, not smilie MIME data, is expected to be refused and to
        // insert nothing.
        QMimeData text;
        text.setText("[;)]");
        // Starting at true means the check below only passes if the move event was really
        // rejected.
        bool accepted = true;
        drag(f.footer()->viewport(), &text, QPoint(5, 5), &accepted);
        QVERIFY(!accepted);
        QCOMPARE(f.dialog->CurrentFooter(), "Gruß");
        QVERIFY(!f.footer()->IsChanged());
    }

    void smilieButtonAsksForThePalette()
    {
        Fixture f;
        QSignalSpy asked(f.dialog.get(), &TextBlocksDialog::smiliesRequested);
        f.click("smiliesButton");
        // One click is expected to emit the signal exactly once.
        QCOMPARE(asked.count(), 1);
    }
};

// QTEST_MAIN creates a full QApplication, which the dialog's widgets and the clipboard need.
QTEST_MAIN(TestTextBlocksDialog)
#include "tst_textblocksdialog.moc"
