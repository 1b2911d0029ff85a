/*
 * Holds the log text editor and its helpers, which convert between CR LF text and Qt's paragraph
 * form and mark smilie drags. On a text change the editor compares the document's raw text with
 * its last copy, so a highlighter that only changes formats raises no user change. SetText sets a
 * flag that the change handler checks, so text set by the program clears the changed mark instead
 * of setting it. Focus-in records the editor in a shared static pointer and tints it; drag events
 * accept only data that carries the smilie format.
 */
#include "compose/logtexteditor.h"

#include "ui/focuscolour.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>

namespace {

// Only SmilieMimeData sets this format, so a plain text drag with the same characters is still
// refused.
const QString SmilieMimeType = QStringLiteral("application/x-wendrix-smilie");

const QColor FocusColour(255, 255, 200);

QPointer<LogTextEditor> &lastFocused()
{
    // A QPointer nulls itself when its editor is destroyed, so LastFocused returns null rather
    // than a dangling pointer.
    static QPointer<LogTextEditor> editor;
    return editor;
}

} // namespace

QString EditorText(const QPlainTextEdit &editor)
{
    // toPlainText() would also turn non-breaking spaces into blanks.
    QString text = editor.document()->toRawText();
    // Raw text keeps Qt's separators, so "a", U+2029, "b" becomes "a\r\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

void SetEditorText(QPlainTextEdit &editor, const QString &text)
{
    QString lines = text;
    // CR LF has to become one newline before lone CRs are replaced; in the other order "\r\n"
    // would become "\n\n", two breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    editor.setPlainText(lines);
}

QMimeData *SmilieMimeData(const QString &code)
{
    // Allocated with new; the caller takes ownership.
    auto *mime = new QMimeData;
    mime->setText(code);
    mime->setData(SmilieMimeType, code.toUtf8());
    return mime;
}

QString SmilieCodeOf(const QMimeData *mime)
{
    // A null pointer or data without the smilie format yields an empty code, which the drag
    // handlers treat as a refusal.
    if (!mime || !mime->hasFormat(SmilieMimeType))
        return QString();
    return QString::fromUtf8(mime->data(SmilieMimeType));
}

LogTextEditor::LogTextEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    SetBackground(Qt::white);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A highlighter marking words anew changes no character: that is no change either.
        QString text = document()->toRawText();
        // textChanged also fires when only formats change; comparing raw text catches that case.
        const bool edited = text != m_lastText;
        m_lastText = std::move(text);
        // m_lastText is updated even while text is being set, so the next real edit is compared
        // with the text the program set.
        if (m_settingText || !edited)
            return;
        m_changed = true;
        emit changedByUser();
    });
}

void LogTextEditor::SetText(const QString &text)
{
    // The flag must be set before the text changes, because textChanged fires during SetEditorText
    // and must return early.
    m_settingText = true;
    SetEditorText(*this, text);
    m_lastText = document()->toRawText();
    m_settingText = false;
    m_changed = false;
}

void LogTextEditor::SetBackground(const QColor &colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colour);
    setPalette(colours);
}

LogTextEditor *LogTextEditor::LastFocused()
{
    return lastFocused();
}

void LogTextEditor::focusInEvent(QFocusEvent *event)
{
    // This runs before the base handler, so LastFocused already points at this editor while
    // focus-in is processed.
    lastFocused() = this;
    SetBackground(FocusColour);
    QPlainTextEdit::focusInEvent(event);
}

void LogTextEditor::focusOutEvent(QFocusEvent *event)
{
    SetBackground(Qt::white);
    QPlainTextEdit::focusOutEvent(event);
    // A menu, a popup or another window taking the focus for a while is no leaving.
    if (FocusMovedWithinWindow(event))
        emit left();
}

void LogTextEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QLatin1String("\"")) {
        // The synthetic event keeps the original type, modifiers, auto-repeat and count, and only
        // its key and text change.
        QKeyEvent apostrophe(event->type(), Qt::Key_Apostrophe, event->modifiers(), QStringLiteral("'"),
                             event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&apostrophe);
        // The acceptance is copied back, so the caller sees the same result it would for the
        // original key.
        event->setAccepted(apostrophe.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Only smilies are taken; any other drag is refused, so the pointer shows that nothing
// would land.
void LogTextEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (SmilieCodeOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void LogTextEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (SmilieCodeOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // The caret shows where the code will land.
    setTextCursor(cursorForPosition(event->position().toPoint()));
    // Focus is taken during the drag so that the caret placed under the pointer is visible.
    setFocus(Qt::MouseFocusReason);
    event->acceptProposedAction();
}

void LogTextEditor::dropEvent(QDropEvent *event)
{
    const QString code = SmilieCodeOf(event->mimeData());
    if (code.isEmpty()) {
        event->ignore();
        return;
    }
    // The caret is placed first, because InsertSmilie inserts at the caret and replaces any
    // selection there.
    setTextCursor(cursorForPosition(event->position().toPoint()));
    InsertSmilie(code);
    event->acceptProposedAction();
}

void LogTextEditor::InsertSmilie(const QString &code)
{
    if (!isEnabled() || isReadOnly())
        return;
    setFocus(Qt::OtherFocusReason);
    // The flag m_settingText is false here, so this insertion emits changedByUser like typing
    // does.
    insertPlainText(code);
    ensureCursorVisible();
}
