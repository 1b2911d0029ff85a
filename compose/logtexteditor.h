#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The editors hold the texts as the files do, with CR LF between lines; QPlainTextEdit
// keeps paragraphs of its own and would read a CR LF as two line breaks.
QString EditorText(const QPlainTextEdit &editor);
void SetEditorText(QPlainTextEdit &editor, const QString &text);

// What a drag from the smilie palette carries: the code as text, and a format of its own
// so that an editor tells a smilie from any other text dragged over it.
QMimeData *SmilieMimeData(const QString &code);
// The smilie code a drag carries; empty when it does not come from the palette.
QString SmilieCodeOf(const QMimeData *mime);

// An editor of a log text piece (header, notes, footer): light yellow while it has the
// focus, a typed double quote becomes an apostrophe (the quote delimits the log text in
// the upload file), and smilie codes dragged from the palette land under the pointer.
// It remembers whether the user changed the text since the program last set it.
class LogTextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LogTextEditor(QWidget *parent = nullptr);

    QString Text() const { return EditorText(*this); }
    // Sets the text as the program does: the changed mark is cleared.
    void SetText(const QString &text);

    // A smilie code at the caret, in place of the selection, as a drop puts it under the
    // pointer; the editor becomes its window's focus, so leaving it writes the text back.
    // Nothing happens while the editor is disabled.
    void InsertSmilie(const QString &code);
    // The editor that had the keyboard focus last, of all of them; null when it is gone.
    static LogTextEditor *LastFocused();

    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

signals:
    // The user altered the text: typing, deleting, pasting, dropping a smilie.
    void changedByUser();
    // The editor lost the keyboard focus.
    void left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void SetBackground(const QColor &colour);

    bool m_settingText = false;
    bool m_changed = false;
    QString m_lastText;
};
