/*
 * Builds the five edit commands as actions owned by the window and keeps one target, the QLineEdit
 * or QPlainTextEdit that last took the focus, in a QPointer, so an editor that is deleted reads as
 * no target. A triggered action calls the matching editor function on that target and then
 * refreshes which commands are enabled. The same refresh runs when the focus moves, when the
 * clipboard changes and when a field handed to Follow changes its text or selection.
 */
#include "shell/editcommands.h"

#include "ui/hints.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

EditCommands::EditCommands(QWidget *window) : QObject(window)
{
    // Makes one action with its object name, shortcut and status hint, parented to window, so the
    // window deletes it.
    auto action = [window](const char *name, const QString &caption, const QKeySequence &keys,
                           const QString &hint) {
        auto *made = new QAction(caption, window);
        made->setObjectName(QLatin1String(name));
        made->setShortcut(keys);
        // They work on the text field that has the focus.
        made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        SetHint(made, hint);
        return made;
    };
    cutAction = action("cutAction", QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X),
                      QStringLiteral("Ausschneiden|Markiertes Objekt in die Zwischenablage verschieben"));
    copyAction = action("copyAction", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C),
                       QStringLiteral("Kopieren|Markiertes Objekt in die Zwischenablage kopieren"));
    pasteAction = action("pasteAction", QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V),
                        QStringLiteral("Einfügen|Inhalt der Zwischenablage einfügen"));
    EditDelete1 = action("EditDelete1", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete),
                         QStringLiteral("Löschen|Auswahl löschen"));
    selectAllAction =
        action("selectAllAction", QStringLiteral("Alles &markieren"), QKeySequence(Qt::CTRL | Qt::Key_A),
               QStringLiteral("Alles markieren|Markiert das gesamte Dokument"));

    // Turns a pair of per-type calls into a slot. The target's actual type is checked only when
    // the action fires. With no target, or a target of neither type, nothing is called, but the
    // enabled states are still refreshed.
    auto onTarget = [this](auto lineEditCall, auto textEditCall) {
        return [this, lineEditCall, textEditCall] {
            if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data()))
                lineEditCall(line);
            else if (auto *text = qobject_cast<QPlainTextEdit *>(m_editTarget.data()))
                textEditCall(text);
            UpdateEditCommands();
        };
    };
    connect(cutAction, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->cut(); }, [](QPlainTextEdit *e) { e->cut(); }));
    connect(copyAction, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->copy(); }, [](QPlainTextEdit *e) { e->copy(); }));
    connect(pasteAction, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->paste(); }, [](QPlainTextEdit *e) { e->paste(); }));
    // QPlainTextEdit has no del(), so its delete removes the selection through a cursor copy.
    connect(EditDelete1, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->del(); },
                     [](QPlainTextEdit *e) { e->textCursor().removeSelectedText(); }));
    connect(selectAllAction, &QAction::triggered, this,
            onTarget([](QLineEdit *e) { e->selectAll(); }, [](QPlainTextEdit *e) { e->selectAll(); }));

    // The focus moving to another kind of widget clears the target. A null "now" means the focus
    // left the application, and the target is kept for when it comes back. The connection is
    // stored so the destructor can cut exactly this one.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (qobject_cast<QLineEdit *>(now) || qobject_cast<QPlainTextEdit *>(now))
            m_editTarget = now;
        else if (now)
            m_editTarget = nullptr;
        UpdateEditCommands();
    });
    // The clipboard decides whether paste is enabled.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::UpdateEditCommands);
    // With no target yet, all five commands start disabled.
    UpdateEditCommands();
}

EditCommands::~EditCommands()
{
    // The window hides while it goes away and moves the focus: no answer on a half-gone window.
    disconnect(m_focusConnection);
}

// Select all is left out here and handed out by SelectAll().
QList<QAction *> EditCommands::EditActions() const
{
    return {cutAction, copyAction, pasteAction, EditDelete1};
}

// A focus change alone would not tell of a selection made inside the field; these signals keep
// cut, copy and delete current.
void EditCommands::Follow(QLineEdit *field)
{
    connect(field, &QLineEdit::selectionChanged, this, &EditCommands::UpdateEditCommands);
    connect(field, &QLineEdit::textChanged, this, &EditCommands::UpdateEditCommands);
}

void EditCommands::Follow(QPlainTextEdit *editor)
{
    connect(editor, &QPlainTextEdit::selectionChanged, this, &EditCommands::UpdateEditCommands);
    connect(editor, &QPlainTextEdit::textChanged, this, &EditCommands::UpdateEditCommands);
}

// Example: a read-only line edit with a selection enables only copy and select all. A writable one
// with an empty text clipboard enables cut and delete, but not paste.
void EditCommands::UpdateEditCommands()
{
    bool selection = false;
    bool text = false;
    bool writable = false;
    if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data())) {
        selection = line->hasSelectedText();
        text = !line->text().isEmpty();
        writable = !line->isReadOnly() && line->isEnabled();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editTarget.data())) {
        selection = edit->textCursor().hasSelection();
        text = !edit->document()->isEmpty();
        writable = !edit->isReadOnly() && edit->isEnabled();
    }
    const bool canPaste = writable && !QApplication::clipboard()->text().isEmpty();
    cutAction->setEnabled(selection && writable);
    copyAction->setEnabled(selection);
    EditDelete1->setEnabled(selection && writable);
    pasteAction->setEnabled(canPaste);
    selectAllAction->setEnabled(text);
}
