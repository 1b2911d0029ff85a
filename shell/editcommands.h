#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// "Ausschneiden", "Kopieren", "Einfügen", "Löschen" and "Alles markieren": they work on the
// one-line field or text editor that had the focus last, and are enabled for what that one
// allows (a selection to cut, text to mark, something on the clipboard to paste).
class EditCommands final : public QObject
{
    Q_OBJECT

public:
    // The actions belong to window, whose shortcuts they take.
    explicit EditCommands(QWidget *window);
    ~EditCommands() override;

    // Cut, copy, paste and delete, the editors' own context menu's; then select all.
    QList<QAction *> EditActions() const;
    QAction *SelectAll() const { return selectAllAction; }
    // Fields and editors whose selection and text the commands follow.
    void Follow(QLineEdit *field);
    void Follow(QPlainTextEdit *editor);
    void UpdateEditCommands();

private:
    QAction *cutAction;
    QAction *copyAction;
    QAction *pasteAction;
    QAction *EditDelete1;
    QAction *selectAllAction;
    QPointer<QWidget> m_editTarget;
    QMetaObject::Connection m_focusConnection;
};
