#pragma once

#include <QGroupBox>
#include <QList>

#include <future>
#include <memory>

class FieldNotesList;
class LogTextEditor;
class SpellChecker;
class SpellHighlighter;
class QAction;

// The group of the three editors of the selected entry: header, individual notes, footer.
// The notes reach the entry and its list row with every keystroke; header and footer when
// their editor is left.
class NotesEditors final : public QGroupBox
{
    Q_OBJECT

public:
    explicit NotesEditors(FieldNotesList &list, QWidget *parent = nullptr);
    ~NotesEditors() override;

    // Fills the editors from row's entry; -1 empties and disables them.
    void ShowEntry(int row);
    // The cut, copy, paste and delete commands at the top of the notes editor's menu.
    void SetEditActions(const QList<QAction *> &actions) { m_editActions = actions; }
    // Writes header and footer of the editor that has the focus into the entry.
    void CommitEdits();
    // The checker all three editors mark misspelt words with; the German dictionary of the
    // system, once read, unless replaced here.
    void UseSpellChecker(std::shared_ptr<SpellChecker> checker);
    // The dictionary has been read (it may still be missing on the system).
    bool HasSpellChecker() const { return m_spelling != nullptr; }
    // Reads the system's dictionary on another thread, unless another window has it already.
    // The window asks after its first frame: the reading takes a core for a while.
    void StartSpelling();

    // The row the editors show; -1 when none.
    int ShownRow() const { return m_row; }
    LogTextEditor *Header() const { return headerEditor; }
    LogTextEditor *Notes() const { return notesEditor; }
    LogTextEditor *Footer() const { return footerEditor; }

signals:
    // The notes editor was left: the entry's preview is out of date.
    void previewRequested();

private:
    void ReadDictionaryAside();
    void ApplySpellChecker(std::shared_ptr<SpellChecker> checker);
    void showColourMenu(const QPoint &position);
    void writeBack(LogTextEditor *editor);
    void showSpellingMenu(LogTextEditor *editor, const QPoint &position);
    // After a word went into the user's list; error is the German reason when it could not be written.
    void wordAdded(const QString &error);

    FieldNotesList &m_list;
    int m_row = -1;
    QList<QAction *> m_editActions;
    LogTextEditor *headerEditor;
    LogTextEditor *notesEditor;
    LogTextEditor *footerEditor;
    std::shared_ptr<SpellChecker> m_spelling;
    std::shared_future<std::shared_ptr<SpellChecker>> m_reading;
    QList<SpellHighlighter *> m_highlighters;
};
