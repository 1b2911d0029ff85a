/*
 * Exercises spell checking in the note editors: the word splitter CheckableWords, the red marks
 * drawn while typing, the context menu's suggestions and add-to-dictionary entry, the personal
 * word list on disk, and behaviour without a dictionary. Most GUI tests build a Window and wait
 * until NotesEditors holds a checker. They then read the marks through marked() or drive the
 * context menu through contextMenuOver(), which answers from inside the menu's own loop. Tests
 * that need the German dictionary skip when de_DE.dic is missing from the system folder. init()
 * gives every test a fresh temporary folder for settings and word lists.
 */
#include "compose/logtexteditor.h"
#include "compose/spelling.h"
#include "plantedlinks.h"
#include "shell/noteseditors.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Computed once, before any test runs. Each dictionary-dependent test checks for de_DE.dic here
// and skips otherwise, and two tests build SpellChecker objects on this folder directly.
const QString Dictionaries = SpellChecker::SystemDictionaryFolder();

// The window reads the dictionary a moment after its first frame; the tests need not wait
// for that moment.
void waitForDictionary(Window &w)
{
    auto *editors = child<NotesEditors>(*w, "editorsGroup");
    // Asks for the dictionary now instead of after the window's first frame, so the test is not
    // held up by that delay.
    editors->StartSpelling();
    // Loading may still finish later, so this polls (processing events) for up to 10 seconds until
    // a checker is present.
    QTRY_VERIFY_WITH_TIMEOUT(editors->HasSpellChecker(), 10000);
}

// The words the editor shows with the red wave.
QStringList marked(QPlainTextEdit *editor)
{
    QStringList words;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        // The marks live in the layout's formats, which the highlighter sets, not in the
        // document's character formats, so they must be read from each block's layout.
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            // Only the spell-check underline style counts. Words are gathered block by block in
            // document order, and the QCOMPAREs against ordered lists rely on that order.
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        }
    }
    return words;
}

// Opens the editor's context menu over the first occurrence of word and hands the menu
// (or null when none opened) to answer, from inside the menu's own loop.
void contextMenuOver(QPlainTextEdit *editor, const QString &word, const std::function<void(QMenu *)> &answer)
{
    QTextCursor cursor(editor->document());
    // The +1 puts the cursor inside the word rather than on its left edge, so the point lies over
    // that word. If the word is absent, indexOf gives -1 and the position becomes 0.
    cursor.setPosition(int(editor->toPlainText().indexOf(word)) + 1);
    const QPoint at = editor->cursorRect(cursor).center();
    // Set only when the timer found a menu, so answer is called exactly once: inside the menu loop
    // or after it.
    bool answered = false;
    QTimer poll;
    // A context menu opened by sendEvent runs its own loop and blocks until it closes. This timer
    // fires inside that loop, finds the visible menu among the top-level widgets, hands it to
    // answer and closes it, which lets sendEvent return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                poll.stop();
                answered = true;
                answer(menu);
                menu->close();
                return;
            }
        }
    });
    poll.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor->viewport(), &event);
    // No menu was seen while the event was handled, so answer gets null; tests use this to assert
    // that no menu opened.
    if (!answered)
        answer(nullptr);
}

// Separators appear as empty captions, which the expected lists write as QString().
QStringList captions(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Matches the whole caption exactly, including any & mnemonic, and returns the first match or
// null.
QAction *item(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private slots:
    // Without being asked, a moment after the window is drawn.
    void windowReadsTheDictionaryByItself()
    {
        // Never calls StartSpelling, so the checker must arrive through the window's own deferred
        // read within 10 seconds.
        Window w;
        auto *editors = child<NotesEditors>(*w, "editorsGroup");
        QTRY_VERIFY_WITH_TIMEOUT(editors->HasSpellChecker(), 10000);
    }

    void init()
    {
        // QtTest calls init before every test function. Replacing the pointer deletes the previous
        // folder, so settings and word lists never carry over between tests.
        m_folder = std::make_unique<QTemporaryDir>();
        // testSettings now names a settings file inside the fresh folder.
        testSettings = {m_folder->filePath("settings/Wendrix.ini")};
    }

    // Each row gives a text and the exact words, in order, that CheckableWords must return. The
    // rows cover tags (a stray closing tag included), HTML and stars, link tags, smilies, cache
    // codes, addresses, numbers with or without units, and single letters. An opening bracket with
    // no closing one stays prose.
    void onlyProseIsChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "Ein schöner Tag." << QStringList{"Ein", "schöner", "Tag"};
        QTest::newRow("bold and colour tags")
            << "[b]fett[/b] [red]rot[/red] [/RED]" << QStringList{"fett", "rot"};
        QTest::newRow("html and stars") << "<em>kursiv</em> **stark**" << QStringList{"kursiv", "stark"};
        QTest::newRow("link tag") << "[url=https://example.org/xyzq]Seite[/url]" << QStringList{"Seite"};
        QTest::newRow("smilies") << "[:)] Danke [8D][:P]" << QStringList{"Danke"};
        QTest::newRow("cache codes") << "GC1A2B3 und GCZZXQ" << QStringList{"und"};
        QTest::newRow("addresses") << "Siehe https://coord.info/GC12 oder www.geocchng.com, mail@beispel.de"
                                   << QStringList{"Siehe", "oder"};
        QTest::newRow("numbers and single letters")
            << "3 km, 12km, Nr 5a und x" << QStringList{"km", "Nr", "und"};
        QTest::newRow("an unclosed bracket is prose") << "[Sonne scheint" << QStringList{"Sonne", "scheint"};
    }
    void onlyProseIsChecked()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList found;
        // Each span is a start and length into text; slicing them rebuilds the word so it can be
        // compared by content.
        for (const WordSpan &span : CheckableWords(text))
            found << text.mid(span.start, span.length);
        QCOMPARE(found, words);
    }

    // Each row names an editor by object name, the text to type into it, and the words that must
    // be marked afterwards.
    void misspeltWordsAreMarkedAsTyped_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("notes") << "notesEditor"
                               << " Schoener Tagg heute" << QStringList{"Schoener", "Tagg"};
        QTest::newRow("header") << "headerEditor"
                                << "Hallo Welt, Gruesse" << QStringList{"Gruesse"};
        QTest::newRow("footer: codes and tags never")
            << "footerEditor"
            << "[b]Danke[/b] [:)] GC1A2B3 GCXQZT www.qwrtz.de http://qwrtz [url=x]Lnk[/url]"
            << QStringList{"Lnk"};
    }
    void misspeltWordsAreMarkedAsTyped()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        if (!QFile::exists(Dictionaries + "/de_DE.dic"))
            QSKIP("the German dictionary is not installed");
        Window w;
        waitForDictionary(w);
        import(w);
        // The editor is found by the object name fetched from the row.
        auto *edit = child<QPlainTextEdit>(*w, qPrintable(editor));
        SetEditorText(*edit, QString());
        // The window must be active and the editor focused, or keyClicks would not reach it as
        // real typing.
        QApplication::setActiveWindow(w.window.get());
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, typed);
        // Read right after typing with no wait, so the marks must already be in place when the
        // keys have been handled.
        QStringList found = marked(edit);
        // The fixture's notes are Polish.
        found.removeIf([&](const QString &word) { return !typed.contains(word); });
        QCOMPARE(found, expected);
    }

    // itemsBelow lists the captions expected after the add-to-dictionary entry. Only the notes
    // editor brings its own items (edit actions, a separator, five colours); the header and footer
    // bring none.
    void aSuggestionReplacesTheWord_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("itemsBelow");
        QTest::newRow("notes: above its own items")
            << "notesEditor" << QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", QString(),
                                         "Schwarz",       "Rot",       "Gelb",      "Blau",     "Purpur"};
        QTest::newRow("header") << "headerEditor" << QStringList{};
        QTest::newRow("footer") << "footerEditor" << QStringList{};
    }
    void aSuggestionReplacesTheWord()
    {
        QFETCH(QString, editor);
        QFETCH(QStringList, itemsBelow);
        if (!QFile::exists(Dictionaries + "/de_DE.dic"))
            QSKIP("the German dictionary is not installed");
        Window w;
        waitForDictionary(w);
        import(w);
        auto *edit = child<QPlainTextEdit>(*w, qPrintable(editor));
        SetEditorText(*edit, "Ein schöner Tagg");
        QApplication::setActiveWindow(w.window.get());
        edit->setFocus(Qt::MouseFocusReason);
        QStringList shown;
        // Inside the menu loop, the captions are recorded and the exact suggestion "Tag" is
        // triggered. On failure, QVERIFY2 prints every caption joined with |.
        contextMenuOver(edit, "Tagg", [&](QMenu *menu) {
            QVERIFY(menu);
            shown = captions(menu);
            QAction *tag = item(menu, QStringLiteral("Tag"));
            QVERIFY2(tag, qPrintable(shown.join("|")));
            tag->trigger();
        });
        // shown stays empty when no menu opened, so this also catches a missing menu.
        QVERIFY2(shown.size() >= 3, qPrintable(shown.join('|')));
        const qsizetype add = shown.indexOf(QStringLiteral("Zum Wörterbuch hinzufügen"));
        // Between one and five entries, the "Tag" suggestion among them, must stand above the add
        // entry.
        QVERIFY(add >= 1 && add <= 5);
        // A line between the spelling and the editor's own items, when it has any.
        if (!itemsBelow.isEmpty())
            itemsBelow.prepend(QString());
        // For example, with the add entry at index 2, the captions from index 3 on must equal
        // itemsBelow.
        QCOMPARE(shown.mid(add + 1), itemsBelow);
        // The trigger replaced the word in place, the mark went with it, and the list counts as
        // modified.
        QCOMPARE(EditorText(*edit), QStringLiteral("Ein schöner Tag"));
        QVERIFY(marked(edit).isEmpty());
        QVERIFY(w.list().IsModified());
        // Written back as typing would be, once the editor is left for another control.
        QApplication::setActiveWindow(w.window.get());
        w.window->ListView()->setFocus(Qt::MouseFocusReason);
        // Entry(0) is the imported entry; the field compared is chosen by the editor's name.
        QCOMPARE(editor == "headerEditor"   ? w.list().Entry(0).header()
                 : editor == "footerEditor" ? w.list().Entry(0).footer()
                                       : w.list().Entry(0).notes(),
                 QStringLiteral("Ein schöner Tag"));
    }

    // A correct word in the header editor, which has no menu items of its own, must open no menu
    // at all.
    void correctWordsOpenNoSpellingMenu()
    {
        if (!QFile::exists(Dictionaries + "/de_DE.dic"))
            QSKIP("the German dictionary is not installed");
        Window w;
        waitForDictionary(w);
        import(w);
        auto *header = child<QPlainTextEdit>(*w, "headerEditor");
        SetEditorText(*header, "Hallo Welt");
        contextMenuOver(header, "Welt", [](QMenu *menu) { QVERIFY(!menu); });
    }

    // Into the user's word list, for this run and the next; a list that cannot be written
    // is told, and the word still counts for this run.
    void addedWordsAreKept_data()
    {
        // A path relative to the test's temporary folder.
        QTest::addColumn<QString>("personal");
        QTest::addColumn<bool>("othersLink"); // another user's link at the list's name
        // Whether the word must reach the file on disk.
        QTest::addColumn<bool>("written");
        QTest::newRow("written") << "daten/Wörterbuch.txt" << false << true;
        // The folder part names a plain file that the test creates, so the list cannot be written
        // there.
        QTest::newRow("folder is a file") << "datei/Wörterbuch.txt" << false << false;
        QTest::newRow("another user's link at the list") << "daten/Wörterbuch.txt" << true << false;
    }
    void addedWordsAreKept()
    {
        QFETCH(QString, personal);
        QFETCH(bool, othersLink);
        QFETCH(bool, written);
        if (!QFile::exists(Dictionaries + "/de_DE.dic"))
            QSKIP("the German dictionary is not installed");
        // Giving a link to another user needs privileges the test process may not have.
        if (othersLink && !Planted::CanActAsAnotherUser())
            QSKIP("a link of another user can only be made by root");
        // Written for every row, but only the "folder is a file" row uses it.
        WriteTestFile(m_folder->filePath("datei"), "kein Ordner");
        personal = m_folder->filePath(personal);
        // The target of the planted link. Its content is checked later to show that nothing was
        // written through the link.
        const QString letter = WriteTestFile(m_folder->filePath("brief.txt"), "Lieber Brief");
        if (othersLink) {
            QVERIFY(QDir().mkpath(QFileInfo(personal).absolutePath()));
            // The word list's path becomes a link to the letter, owned by another user after the
            // next step.
            QVERIFY(QFile::link(letter, personal));
            QVERIFY(Planted::GiveToAnotherUser(personal));
        }
        Window w;
        waitForDictionary(w);
        import(w);
        child<NotesEditors>(*w, "editorsGroup")
            ->UseSpellChecker(std::make_shared<SpellChecker>(Dictionaries, "de_DE", personal));
        // A new highlighter marks the whole text once the event loop comes round.
        QCoreApplication::processEvents();
        auto *notes = child<QPlainTextEdit>(*w, "notesEditor");
        auto *header = child<QPlainTextEdit>(*w, "headerEditor");
        SetEditorText(*notes, "Heute mit Qwrtzlbrmpf");
        SetEditorText(*header, "Qwrtzlbrmpf grüßt");
        // Both editors use the same checker, so the unknown word is marked in each of them.
        QCOMPARE(marked(notes), QStringList{"Qwrtzlbrmpf"});
        QCOMPARE(marked(header), QStringList{"Qwrtzlbrmpf"});
        UserDialogs::Script script;
        // When the write must fail, the script answers the one expected error box with Ok. The
        // test reads every question asked back from script.questions.
        if (!written)
            script.Answer(QMessageBox::Ok);
        contextMenuOver(notes, "Qwrtzlbrmpf", [](QMenu *menu) {
            QVERIFY(menu);
            item(menu, QStringLiteral("Zum Wörterbuch hinzufügen"))->trigger();
        });
        QVERIFY(marked(notes).isEmpty());
        // Wherever else it stands, it is no longer marked either.
        QVERIFY(marked(header).isEmpty());
        QCOMPARE(EditorText(*notes), QStringLiteral("Heute mit Qwrtzlbrmpf"));
        // No question when the list was written, and exactly one error otherwise.
        QCOMPARE(script.questions.size(), written ? 0 : 1);
        if (!written) {
            QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
            QVERIFY2(script.questions[0].text.endsWith(
                         QStringLiteral("Das Wort gilt bis zum Ende dieser Sitzung als richtig.")),
                     qPrintable(script.questions[0].text));
            // The failed write neither created the list nor replaced the link, and the letter
            // behind the link is unchanged.
            QVERIFY(!QFile::exists(personal) || Planted::IsLink(personal));
            QCOMPARE(ContentOf(letter), QByteArray("Lieber Brief"));
            return;
        }
        // The list holds one word per line, each ended by a newline.
        QCOMPARE(ContentOf(personal), QByteArray("Qwrtzlbrmpf\n"));
        // Words the user wrote: for no one else to read.
        QCOMPARE(Planted::ModeOf(personal), 0600);
        // The folder that holds the list is restricted to its owner as well.
        QCOMPARE(Planted::ModeOf(QFileInfo(personal).absolutePath()), 0700);
        // The next run knows it too.
        SpellChecker next(Dictionaries, "de_DE", personal);
        QVERIFY(next.IsCorrect("Qwrtzlbrmpf"));
        QVERIFY(!next.IsCorrect("Qwrtzlbrmpfx"));
    }

    void withoutADictionaryTheEditorsAreAsBefore()
    {
        Window w;
        waitForDictionary(w);
        import(w);
        // The dictionary folder is never created, so no dictionary can be found there.
        auto missing = std::make_shared<SpellChecker>(m_folder->filePath("nirgends"), "de_DE",
                                                      m_folder->filePath("Wörterbuch.txt"));
        // A checker without a dictionary reports itself unavailable, accepts every word and
        // suggests nothing.
        QVERIFY(!missing->IsAvailable());
        QVERIFY(missing->IsCorrect("Tagg"));
        QVERIFY(missing->Suggestions("Tagg").isEmpty());
        child<NotesEditors>(*w, "editorsGroup")->UseSpellChecker(missing);
        auto *notes = child<QPlainTextEdit>(*w, "notesEditor");
        auto *footer = child<QPlainTextEdit>(*w, "footerEditor");
        for (QPlainTextEdit *edit : {notes, footer}) {
            SetEditorText(*edit, "Ein schoner Tagg");
            QVERIFY(marked(edit).isEmpty());
        }
        // With this checker, the footer opens no menu and the notes editor shows only its own
        // items.
        contextMenuOver(footer, "Tagg", [](QMenu *menu) { QVERIFY(!menu); });
        contextMenuOver(notes, "Tagg", [](QMenu *menu) {
            QVERIFY(menu);
            QCOMPARE(captions(menu), (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen",
                                                  QString(), "Schwarz", "Rot", "Gelb", "Blau", "Purpur"}));
        });
    }

private:
    // Replaced by init before every test; it holds the settings file and any word lists the test
    // writes.
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
