/*
 * Drives the templates dialog through its widgets. A Fixture writes two default templates into a
 * temporary application folder and stores chosen paths in settings under a separate work folder,
 * then creates the dialog and calls Load as at start-up. Tests check captions, which files load
 * and which path the label shows, and how the colour list, the bold and emphasis buttons and
 * placeholder drops rewrite the current editor's text. They also cover the load and save commands.
 * UserDialogs::Script answers the file and message dialogs in advance and records each one shown,
 * so the tests can check what was proposed and which error was reported.
 */
#include "compose/templates.h"
#include "compose/templatesdialog.h"
#include "settings/settingsstore.h"
#include "testfiles.h"
#include "ui/userdialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using UserDialogs::Kind;

namespace {

// Written with CR LF because the dialog reports texts with CR LF breaks, so these compare directly
// with Templates().
const QString FoundDefault = QStringLiteral("{Kopf}\r\nFund Nr. {Zähler}\r\n{Fuss}");
const QString NotFoundDefault = QStringLiteral("{Kopf}\r\n{Individuell}");

// Same lookup as a string-based helper, but it takes a C string so it can be passed object names
// and button names from test data.
template <typename T> T *child(QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// An application folder with the two default templates, the settings of the test's own,
// and the dialog over them, created and loaded as at start-up.
struct Fixture
{
    // The defaults give a first run: both default files and no stored paths. Passing false for
    // withFoundDefault leaves standard.tmpl unwritten. Settings are set before the dialog is
    // built, because Load reads them.
    Fixture(const QString &storedFound = QString(), const QString &storedNotFound = QString(),
            bool withFoundDefault = true)
    {
        if (withFoundDefault)
            WriteTestFile(app.filePath("standard.tmpl"), FoundDefault.toUtf8());
        WriteTestFile(app.filePath("standard_DNF.tmpl"), NotFoundDefault.toUtf8());
        settings.SetText(Setting::Template, storedFound);
        settings.SetText(Setting::TemplateDNF, storedNotFound);
        dialog = std::make_unique<TemplatesDialog>(settings, app.path());
        // Load returns its error messages instead of showing them; they are kept for startUpLoad
        // to compare.
        errors = dialog->Load();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the dialog did not show");
        // Activated so key clicks and the colour popup reach the dialog.
        dialog->activateWindow();
    }

    QPlainTextEdit *found() { return child<QPlainTextEdit>(*dialog, "foundTemplateEditor"); }
    QPlainTextEdit *notFound() { return child<QPlainTextEdit>(*dialog, "notFoundTemplateEditor"); }
    QPlainTextEdit *editor(int tab) { return tab == 0 ? found() : notFound(); }
    QString label() { return child<QLabel>(*dialog, "pathLabel")->text(); }
    void showTab(int tab)
    {
        auto *tabs = child<QTabWidget>(*dialog, "PageControl1");
        // Clicks the tab's own rectangle instead of calling setCurrentIndex, so the dialog reacts
        // as it would to a user switching tabs.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        QCOMPARE(tabs->currentIndex(), tab);
    }
    void click(const char *name)
    {
        auto *button = child<QAbstractButton>(*dialog, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Folders come first, because members are built in declaration order and settings takes its
    // paths from work.
    QTemporaryDir app;
    QTemporaryDir work;
    SettingsStore settings{work.path(), SettingsLocation{work.filePath("Wendrix.ini")}};
    std::unique_ptr<TemplatesDialog> dialog;
    QStringList errors;
};

// What the user sees as selected; a selection across a line break shows it as "\n".
QString selectedText(QPlainTextEdit *editor)
{
    // QTextCursor::selectedText gives U+2029 for each paragraph break, so it is mapped to \n to
    // keep the expected strings readable.
    return editor->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// The anchor is at start and the caret at start plus length, so a length of 0 leaves a bare caret
// with no selection.
void select(QPlainTextEdit *editor, int start, int length)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// Opens the colour list and closes it on a row with the keyboard, -1: Escape, no choice.
void closeColourList(QComboBox *colours, int row)
{
    // The list is closed with the keyboard, as a user would, and the test waits on visibility
    // before and after because the popup shows and hides asynchronously.
    colours->showPopup();
    QAbstractItemView *list = colours->view();
    QTRY_VERIFY(list->isVisible());
    // Escape leaves the combo's current index as it was; colourCommand relies on it still being 0,
    // "Automatisch".
    if (row < 0) {
        QTest::keyClick(list, Qt::Key_Escape);
    } else {
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
}

// Sends enter, move and drop at one point to the viewport, the widget of a QPlainTextEdit that
// receives drag events, the same sequence a real drag produces.
void drop(QPlainTextEdit *editor, QMimeData *mime, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &dropped);
}

} // namespace

class TestTemplatesDialog : public QObject
{
    Q_OBJECT

private slots:
    // Captions are compared exactly, including the acute accent in the tab texts, the leading
    // space of each colour and the spaces around " Smilies ".
    void captionsAsWritten()
    {
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), "Vorlagen");
        auto *tabs = child<QTabWidget>(*f.dialog, "PageControl1");
        QCOMPARE(tabs->tabText(0), "Found´s");
        QCOMPARE(tabs->tabText(1), "Didn´t Find/Notes");
        QCOMPARE(child<QPushButton>(*f.dialog, "loadTemplateButton")->text(), "Vorlage laden");
        QCOMPARE(child<QPushButton>(*f.dialog, "saveTemplatesButton")->text(), "Vorlage speichern");
        QCOMPARE(child<QToolButton>(*f.dialog, "boldButton")->text(), "B");
        QCOMPARE(child<QToolButton>(*f.dialog, "italicButton")->text(), "I");
        QVERIFY(child<QPushButton>(*f.dialog, "okButton")->isDefault());
        auto *placeholders = child<QListWidget>(*f.dialog, "placeholderList");
        QStringList shown;
        for (int i = 0; i < placeholders->count(); ++i)
            shown << placeholders->item(i)->text();
        // The order matters: item 2 is "{Zähler}", which placeholderDrop drags.
        QCOMPARE(shown, (QStringList{"{Kopf}", "{Individuell}", "{Zähler}", "{Zeit}", "{Datum}", "{Fuss}"}));
        auto *colours = child<QComboBox>(*f.dialog, "colourBox");
        QStringList names;
        for (int i = 0; i < colours->count(); ++i)
            names << colours->itemText(i);
        // Row numbers used in colourCommand map as 2 Blau, 3 Rot, 4 Purpur, 8 Gelb, 9 Grün.
        QCOMPARE(names, (QStringList{" Automatisch", " Schwarz", " Blau", " Rot", " Purpur", " Rosa",
                                     " Orange", " Gold", " Gelb", " Grün", " Weiß"}));
        QCOMPARE(colours->currentIndex(), 0);
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // Paths are written with an "app/" or "work/" prefix that resolve swaps for the real folders.
    // A default path shows only its file name in the label, while a stored file shows its whole
    // path.
    void startUpLoad_data()
    {
        QTest::addColumn<QString>("storedFound"); // "own", "deleted" or empty
        QTest::addColumn<QString>("storedNotFound");
        QTest::addColumn<bool>("withFoundDefault");
        QTest::addColumn<QString>("foundText");
        QTest::addColumn<QString>("notFoundText");
        QTest::addColumn<QString>("foundPath"); // below the application folder or the work folder
        QTest::addColumn<QString>("notFoundPath");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("foundUnreadable");

        const QString own = QStringLiteral("eigene Vorlage\r\n{Kopf}");
        QTest::newRow("first run reads the defaults")
            << ""
            << "" << true << FoundDefault << NotFoundDefault << "app/standard.tmpl"
            << "app/standard_DNF.tmpl"
            << "standard.tmpl" << false;
        QTest::newRow("stored files are read, the label shows the whole path")
            << "own"
            << "own" << true << own << own << "work/own.tmpl"
            << "work/own.tmpl"
            << "work/own.tmpl" << false;
        QTest::newRow("a deleted found file falls back, the other stays")
            << "deleted"
            << "own" << true << FoundDefault << own << "app/standard.tmpl"
            << "work/own.tmpl"
            << "standard.tmpl" << false;
        QTest::newRow("a deleted not-found file falls back, the other stays")
            << "own"
            << "deleted" << true << own << NotFoundDefault << "work/own.tmpl"
            << "app/standard_DNF.tmpl"
            << "work/own.tmpl" << false;
        QTest::newRow("an unreadable found default leaves it empty, the other loads")
            << ""
            << "" << false << "" << NotFoundDefault << "app/standard.tmpl"
            << "app/standard_DNF.tmpl"
            << "standard.tmpl" << true;
    }
    void startUpLoad()
    {
        QFETCH(QString, storedFound);
        QFETCH(QString, storedNotFound);
        QFETCH(bool, withFoundDefault);
        QFETCH(QString, foundText);
        QFETCH(QString, notFoundText);
        QFETCH(QString, foundPath);
        QFETCH(QString, notFoundPath);
        QFETCH(QString, label);
        QFETCH(bool, foundUnreadable);

        QTemporaryDir work;
        // Written with LF only, while the expected own text has CR LF, so loading converts the
        // breaks.
        const QString ownFile = WriteTestFile(work.filePath("own.tmpl"), "eigene Vorlage\n{Kopf}");
        // "own" maps to the file just written, "deleted" to weg.tmpl, which is never written, and
        // anything else to no setting.
        auto stored = [&](const QString &which) {
            return which == "own" ? ownFile : which == "deleted" ? work.filePath("weg.tmpl") : QString();
        };
        Fixture f(stored(storedFound), stored(storedNotFound), withFoundDefault);
        // Takes the path by value because QString::replace changes the string it is called on.
        auto resolve = [&](QString path) {
            return path.replace("app/", f.app.path() + "/").replace("work/", work.path() + "/");
        };

        QCOMPARE(f.dialog->Templates().found, foundText);
        QCOMPARE(f.dialog->Templates().notFound, notFoundText);
        QCOMPARE(f.dialog->TemplatePath(TemplateKind::Found), resolve(foundPath));
        QCOMPARE(f.dialog->TemplatePath(TemplateKind::NotFound), resolve(notFoundPath));
        // The settings write at shutdown what the dialog keeps there.
        QCOMPARE(f.settings.Text(Setting::Template), resolve(foundPath));
        QCOMPARE(f.settings.Text(Setting::TemplateDNF), resolve(notFoundPath));
        QCOMPARE(f.label(), resolve(label));
        // Only the missing default yields an error message; a deleted stored file falls back to
        // the default without one.
        const QStringList expectedErrors =
            foundUnreadable ? QStringList{"Datei \"" + resolve(foundPath) +
                                          "\" kann nicht gelesen werden. Die Datei existiert nicht."}
                            : QStringList{};
        QCOMPARE(f.errors, expectedErrors);
        // The found template's editor is the active one either way.
        closeColourList(child<QComboBox>(*f.dialog, "colourBox"), 3);
        // Row 3 is Rot, and with no selection an empty pair goes in at the caret, which sits at
        // position 0 after loading: this proves the found editor takes the command even when its
        // text is empty.
        QTRY_COMPARE(f.dialog->Templates().found, "[red][/red]" + foundText);
    }

    // The not-found template is an own file, the found one the default. The found label first
    // shows only "standard.tmpl", and after a switch away and back it shows the full default path.
    void tabsShowTheirPath()
    {
        QTemporaryDir work;
        const QString ownFile = WriteTestFile(work.filePath("own.tmpl"), "x");
        Fixture f(QString(), ownFile);
        QCOMPARE(f.label(), "standard.tmpl");
        f.showTab(1);
        QCOMPARE(f.label(), ownFile);
        f.showTab(0);
        QCOMPARE(f.label(), f.app.filePath("standard.tmpl"));
    }

    // Return becomes CR LF in Templates(), and quotes stay as typed. The default file's bytes stay
    // unchanged, so edits take effect in the dialog without being written.
    void editsTakeEffectWithoutSaving()
    {
        Fixture f;
        f.found()->setFocus();
        f.found()->moveCursor(QTextCursor::End);
        QTest::keyClick(f.found(), Qt::Key_Return);
        QTest::keyClicks(f.found(), "Gruß \"Team\"");
        // No quote rule here: the template is not a log text.
        QCOMPARE(f.dialog->Templates().found, FoundDefault + "\r\nGruß \"Team\"");
        QCOMPARE(ContentOf(f.app.filePath("standard.tmpl")), FoundDefault.toUtf8());
    }

    void colourCommand_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("row"); // -1: the list closes without a choice
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");

        // Positions 2 to 17 of "x [red]Wort[/red] y" cover the whole tagged word; Escape leaves
        // Automatisch chosen, which removes the tags and leaves "Wort" selected.
        QTest::newRow("closing on Automatisch removes the colour")
            << 0 << "x [red]Wort[/red] y" << 2 << 15 << -1 << "x Wort y"
            << "Wort";
        QTest::newRow("Rot on a whole line keeps its break outside")
            << 0 << "Zeile\nweiter" << 0 << 6 << 3 << "[red]Zeile[/red]\r\nweiter"
            << "[red]Zeile[/red]";
        QTest::newRow("another colour replaces the first") << 0 << "[red]x" << 0 << 6 << 2 << "[blue]x[/blue]"
                                                           << "[blue]x[/blue]";
        QTest::newRow("nothing selected inserts the pair at the caret")
            << 0 << "ab" << 1 << 0 << 8 << "a[yellow][/yellow]b"
            << "[yellow][/yellow]";
        QTest::newRow("two lines are taken whole")
            << 0 << "a\nb\nc" << 0 << 4 << 9 << "[green]a\r\nb\r\n[/green]c"
            << "[green]a\nb\n[/green]";
        QTest::newRow("second tab colours the not-found template")
            << 1 << "Leider nicht" << 0 << 6 << 4 << "[purple]Leider[/purple] nicht"
            << "[purple]Leider[/purple]";
    }
    // Each row picks a tab, sets its editor's text and selection, and chooses a colour from the
    // list; the choice must act on that tab's editor only.
    void colourCommand()
    {
        QFETCH(int, tab);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, row);
        QFETCH(QString, expected);
        QFETCH(QString, selected);

        Fixture f;
        f.showTab(tab);
        // Checks that a single-line selection that includes its break gets its tags around the
        // line only, while a two-line selection takes the closing tag after the last break.
        QPlainTextEdit *editor = f.editor(tab);
        editor->setPlainText(text);
        select(editor, start, length);
        auto *colours = child<QComboBox>(*f.dialog, "colourBox");
        colours->setFocus();
        closeColourList(colours, row);
        // Polled because the choice reaches the editor only once the popup has closed.
        QTRY_COMPARE(tab == 0 ? f.dialog->Templates().found : f.dialog->Templates().notFound, expected);
        QCOMPARE(selectedText(editor), selected);
        QCOMPARE(f.dialog->focusWidget(), editor);
        // The template of the other tab must still equal its default file.
        QCOMPARE((tab == 0 ? f.dialog->Templates().notFound : f.dialog->Templates().found),
                 (tab == 0 ? NotFoundDefault : FoundDefault));
    }

    // Unlike the colour list, B with nothing selected inserts nothing, and pressing it again on a
    // tagged selection takes the tags off.
    void boldAndEmphasis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");

        // Positions 4 to 8 of "ein Wort" select "Wort", which is wrapped and stays selected with
        // its tags.
        QTest::newRow("B wraps") << "ein Wort" << 4 << 4 << QStringList{"boldButton"} << "ein [b]Wort[/b]"
                                 << "[b]Wort[/b]";
        QTest::newRow("B twice takes the tags off again")
            << "ein Wort" << 4 << 4 << QStringList{"boldButton", "boldButton"} << "ein Wort"
            << "Wort";
        // Position 2 with length 0 is a bare caret inside "ein".
        QTest::newRow("B with nothing selected does nothing")
            << "ein Wort" << 2 << 0 << QStringList{"boldButton"} << "ein Wort"
            << "";
        QTest::newRow("I wraps in emphasis")
            << "Wort" << 0 << 4 << QStringList{"italicButton"} << "<em>Wort</em>"
            << "<em>Wort</em>";
        QTest::newRow("B on a line with its break keeps the break outside")
            << "abc\nd" << 0 << 4 << QStringList{"boldButton"} << "[b]abc[/b]\r\nd"
            << "[b]abc[/b]";
    }
    void boldAndEmphasis()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, buttons);
        QFETCH(QString, expected);
        QFETCH(QString, selected);

        Fixture f;
        f.found()->setPlainText(text);
        f.found()->setFocus();
        select(f.found(), start, length);
        // Buttons are clicked in order by object name, so the second B acts on the selection the
        // first one left.
        for (const QString &button : buttons)
            f.click(button.toLatin1().constData());
        QCOMPARE(f.dialog->Templates().found, expected);
        QCOMPARE(selectedText(f.found()), selected);
        // Clicking the tool buttons must not take the focus away from the editor.
        QVERIFY(f.found()->hasFocus());
    }

    // The drop lands in the middle of the text, yet the placeholder is appended as a new last
    // line; an empty last line is filled instead of getting another break.
    void placeholderDrop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on the middle of the template, appended as last line")
            << "Hallo Welt\nTschüss"
            << "Hallo Welt\r\nTschüss\r\n{Zähler}";
        QTest::newRow("empty template") << ""
                                        << "{Zähler}";
        QTest::newRow("an empty last line takes it") << "Hallo\n"
                                                     << "Hallo\r\n{Zähler}";
    }
    void placeholderDrop()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Fixture f;
        f.found()->setPlainText(text);
        auto *placeholders = child<QListWidget>(*f.dialog, "placeholderList");
        // Clicking item 2 selects "{Zähler}"; the drag data is then built from the list model's
        // selection, as a drag out of the list would carry it.
        QTest::mouseClick(placeholders->viewport(), Qt::LeftButton, {},
                          placeholders->visualItemRect(placeholders->item(2)).center());
        // The model's mimeData returns a new object that the caller owns, so the unique_ptr
        // deletes it.
        std::unique_ptr<QMimeData> mime(
            placeholders->model()->mimeData(placeholders->selectionModel()->selectedIndexes()));
        QTextCursor middle(f.found()->document());
        // characterCount includes the document's final paragraph separator; for "Hallo
        // Welt\nTschüss" it is 19, so the drop point lies at position 9, inside "Welt".
        middle.setPosition(f.found()->document()->characterCount() / 2);
        drop(f.found(), mime.get(), f.found()->cursorRect(middle).center());
        QCOMPARE(f.dialog->Templates().found, expected);
    }

    // A smilie from the palette and plain text from elsewhere are both refused, so the template
    // stays as it was.
    void otherDropsInsertNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("a smilie from the palette") << "application/x-wendrix-smilie";
        QTest::newRow("text from elsewhere") << "text/plain";
    }
    // Drops on the not-found editor, so the test does not depend on the current tab.
    void otherDropsInsertNothing()
    {
        QFETCH(QString, format);
        Fixture f;
        QMimeData mime;
        mime.setData(format, "[:)]");
        drop(f.notFound(), &mime, QPoint(10, 10));
        QCOMPARE(f.dialog->Templates().notFound, NotFoundDefault);
    }

    // Each row gives the tab, how the file dialog is answered or what the chosen file holds,
    // whether the template is replaced, and the error expected, with %1 standing for the file's
    // path.
    void loadCommand_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>(
            "answer"); // "new", "cancel", "vanished", "too large", or what is in the file
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("message");

        QTest::newRow("first tab") << 0 << "new" << true << "";
        QTest::newRow("second tab loads the not-found template") << 1 << "new" << true << "";
        QTest::newRow("cancelled") << 0 << "cancel" << false << "";
        QTest::newRow("a file that vanished") << 1 << "vanished" << false << "";
        QTest::newRow("an unreadable file keeps text and path")
            << 0 << "too large" << false << "Datei \"%1\" ist zu groß für eine Feldnotiz-Datei (65 MB).";
        // Only text is a template: anything else would go into every log.
        const QString noText =
            "Die Datei \"%1\" ist keine Textdatei und kann nicht als Vorlage geladen werden.";
        QTest::newRow("a program") << 0 << "program" << false << noText;
        QTest::newRow("UTF-8 with a broken sequence") << 1 << "broken" << false << noText;
        QTest::newRow("text too long for a template")
            << 0 << "long" << false << "Die Datei \"%1\" ist zu groß für eine Vorlage.";
    }
    void loadCommand()
    {
        QFETCH(int, tab);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QFETCH(QString, message);

        Fixture f;
        f.showTab(tab);
        // The new file is RTF, so a successful load shows "Neue\r\nVorlage" with CR LF.
        const QString newFile = WriteTestFile(f.work.filePath("neu.tmpl"), "{\\rtf1 Neue\\par Vorlage}");
        QString chosen = newFile;
        if (answer == "cancel")
            chosen.clear();
        else if (answer == "vanished")
            chosen = f.work.filePath("weg.tmpl");
        else if (answer == "too large") {
            QFile big(newFile);
            // resize grows the file to 65 MB without writing content, so the size alone has to
            // cause the refusal quoted in the message.
            QVERIFY(big.resize(65 * 1024 * 1024));
        } else if (answer == "program")
            WriteTestFile(newFile, QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0{Kopf}",
                                              22));
        else if (answer == "broken")
            WriteTestFile(newFile, "\xef\xbb\xbf{Kopf} gr\xfc\xdf\xe9 {Fuss}");
        else if (answer == "long")
            WriteTestFile(newFile, QByteArray(2 * 1024 * 1024, 'x'));
        const TemplateKind kind = tab == 0 ? TemplateKind::Found : TemplateKind::NotFound;
        const QString oldPath = f.dialog->TemplatePath(kind);
        const TemplateTexts before = f.dialog->Templates();

        // The Script supplies the next file choice, and an empty choice acts as Cancel; an OK
        // answer is queued only for rows that expect an error message.
        UserDialogs::Script script;
        script.ChooseFile(chosen);
        if (!message.isEmpty())
            script.Answer(QMessageBox::Ok);
        f.click("loadTemplateButton");

        // The found template's file is proposed on either tab.
        QCOMPARE(script.fileDialogs.size(), 1);
        // On either tab the proposal is the found template's default file in the application
        // folder, with a filter in the form name|pattern.
        const UserDialogs::FileChoice proposal = script.fileDialogs.first();
        QCOMPARE(proposal.title, "Vorlage laden");
        QCOMPARE(proposal.folder, f.app.path());
        QCOMPARE(proposal.fileName, f.app.filePath("standard.tmpl"));
        QCOMPARE(proposal.filter, "Vorlagen (*.tmpl)|*.tmpl|Alle Dateien (*.*)|*.*");
        QCOMPARE(proposal.defaultSuffix, "tmpl");

        const TemplateTexts after = f.dialog->Templates();
        const QString &changed = tab == 0 ? after.found : after.notFound;
        const QString &other = tab == 0 ? after.notFound : after.found;
        QCOMPARE(changed,
                 replaced ? QStringLiteral("Neue\r\nVorlage") : (tab == 0 ? before.found : before.notFound));
        QCOMPARE(other, tab == 0 ? before.notFound : before.found);
        QCOMPARE(f.dialog->TemplatePath(kind), replaced ? newFile : oldPath);
        // After a failed load the found tab's label stays the short "standard.tmpl", while the
        // other tab's label shows the full old path.
        QCOMPARE(f.label(), replaced ? newFile : (tab == 0 ? QStringLiteral("standard.tmpl") : oldPath));
        QCOMPARE(script.questions.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(script.questions.first().kind, Kind::Error);
            // The message's %1 is filled with the chosen file's path.
            QCOMPARE(script.questions.first().text, message.arg(newFile));
        }
    }

    void saveCommand_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("answer"); // "new", "cancel", "unwritable"
        QTest::newRow("found template under a new name") << 0 << "new";
        QTest::newRow("not-found template under a new name") << 1 << "new";
        QTest::newRow("cancelled") << 0 << "cancel";
        QTest::newRow("a folder that does not exist") << 1 << "unwritable";
    }
    // The editor text has LF breaks and quotes; the saved file must be RTF that reads back with CR
    // LF, and cancelling or failing must leave the template's path unchanged.
    void saveCommand()
    {
        QFETCH(int, tab);
        QFETCH(QString, answer);

        Fixture f;
        f.showTab(tab);
        QPlainTextEdit *editor = f.editor(tab);
        // Ends with a break, so the saved text must keep a trailing CR LF.
        editor->setPlainText(QStringLiteral("Grüße\n{Kopf} \"zitiert\"\n"));
        const TemplateKind kind = tab == 0 ? TemplateKind::Found : TemplateKind::NotFound;
        const QString oldPath = f.dialog->TemplatePath(kind);
        // A target under the folder "fehlt", which does not exist in work, makes the write fail.
        const QString target = answer == "unwritable" ? f.work.filePath("fehlt/neu.tmpl")
                               : answer == "cancel"   ? QString()
                                                      : f.work.filePath("neu.tmpl");

        UserDialogs::Script script;
        script.ChooseFile(target);
        if (answer == "unwritable")
            script.Answer(QMessageBox::Ok);
        f.click("saveTemplatesButton");

        QCOMPARE(script.fileDialogs.size(), 1);
        const UserDialogs::FileChoice proposal = script.fileDialogs.first();
        QCOMPARE(proposal.title, "Vorlage speichern");
        // Not the application folder of the shipped templates: the user's own.
        QCOMPARE(proposal.folder, f.settings.ActiveBaseFolder());
        QVERIFY(proposal.folder != f.app.path());
        // The proposed name is the current template's file name, without its folder.
        QCOMPARE(proposal.fileName, tab == 0 ? "standard.tmpl" : "standard_DNF.tmpl");
        QCOMPARE(proposal.filter, "Vorlagen (*.tmpl)|*.tmpl|Alle Dateien (*.*)|*.*");
        QCOMPARE(proposal.defaultSuffix, "tmpl");

        // Only "new" writes a file; cancelling and the failing folder leave no file at the target.
        const bool written = answer == "new";
        QCOMPARE(f.dialog->TemplatePath(kind), written ? target : oldPath);
        if (written) {
            QCOMPARE(ReadTemplateFile(target).text, QStringLiteral("Grüße\r\n{Kopf} \"zitiert\"\r\n"));
            QVERIFY(ContentOf(target).startsWith("{\\rtf1"));
            QCOMPARE(f.label(), target);
        } else {
            QVERIFY(!QFile::exists(target));
        }
        // The default files are never touched by saving elsewhere.
        QCOMPARE(ContentOf(f.app.filePath("standard.tmpl")), FoundDefault.toUtf8());
        // Only the missing folder raises an error; a cancelled dialog shows nothing.
        if (answer == "unwritable") {
            QCOMPARE(script.questions.size(), 1);
            QCOMPARE(script.questions.first().kind, Kind::Error);
            QCOMPARE(script.questions.first().text,
                     "Datei \"" + target + "\" kann nicht erstellt werden. Der Ordner existiert nicht.");
        } else {
            QCOMPARE(script.questions.size(), 0);
        }
    }

    // A template of the user's own is proposed where it lies.
    void saveProposesAnOwnTemplatesFolder()
    {
        // A stored found template outside both fixture folders shows that the proposal follows the
        // template's own folder and name; the empty choice then cancels, so nothing is written.
        QTemporaryDir own;
        const QString path = WriteTestFile(own.filePath("meine.tmpl"), "{Kopf} {Individuell}");
        Fixture f(path);
        UserDialogs::Script script;
        script.ChooseFile(QString());
        f.click("saveTemplatesButton");
        QCOMPARE(script.fileDialogs.value(0).folder, own.path());
        QCOMPARE(script.fileDialogs.value(0).fileName, "meine.tmpl");
    }

    // After a save, SaveAtClose must write the new found path to the ini file, and an empty result
    // means success.
    void savedPathIsStoredAtShutdown()
    {
        Fixture f;
        const QString target = f.work.filePath("meine.tmpl");
        {
            // The Script lives only inside this block, so it is gone before the settings are
            // checked.
            UserDialogs::Script script;
            script.ChooseFile(target);
            f.click("saveTemplatesButton");
        }
        QCOMPARE(f.settings.SaveAtClose(), QString());
        QSettings stored(f.work.filePath("Wendrix.ini"), QSettings::IniFormat);
        // Keys sit in group "1.0"; the not-found template, never saved, keeps its default path.
        QCOMPARE(stored.value("1.0/Template").toString(), target);
        QCOMPARE(stored.value("1.0/TemplateDNF").toString(), f.app.filePath("standard_DNF.tmpl"));
    }

    // OK accepts and hides the dialog; showing the same object again keeps the last tab and the
    // edited text.
    void okHidesAndKeepsTheEdits()
    {
        Fixture f;
        f.showTab(1);
        f.notFound()->setPlainText("geändert");
        f.click("okButton");
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        // Shown again without reloading, so the edits come from the dialog's own state, not from a
        // file.
        f.dialog->show();
        QCOMPARE(child<QTabWidget>(*f.dialog, "PageControl1")->currentIndex(), 1);
        QCOMPARE(f.dialog->Templates().notFound, "geändert");
    }
};

QTEST_MAIN(TestTemplatesDialog)
#include "tst_templatesdialog.moc"
