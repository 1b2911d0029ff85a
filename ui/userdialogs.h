#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// What a base folder that the stored settings leave empty stands for, and where file
// dialogs start without one: the user's documents folder where there is one, else the
// home folder. Never the program's own folder, which may be read-only and is no place for
// the user's files.
QString DefaultBaseFolder();

// Every message box and file dialog of the program goes through here, so that tests can
// script the answers and check the questions; no test ever waits on a modal dialog.
namespace UserDialogs {

enum class Kind
{
    Error,
    Warning,
    Information,
    Confirmation
};

// What Escape or the box's close button answers: "Abbrechen" where the box has it, else
// "Nein", else the first of its buttons (a box of one button). Questions that give work up
// on "Nein" therefore offer "Abbrechen" too.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons);

// "\r" in the text breaks the line, as the program's messages are written.
QMessageBox::StandardButton Ask(QWidget *parent, Kind kind, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton);
void Tell(QWidget *parent, Kind kind, const QString &text);
// A box of its own caption instead of the kind's.
void Tell(QWidget *parent, Kind kind, const QString &text, const QString &caption);

struct FileChoice
{
    QString title;
    QString folder;        // where the dialog starts; empty: the default base folder
    QString fileName;      // proposed name
    QString filter;        // "Name (*.txt)|*.txt|Alle Dateien (*.*)|*.*"
    QString defaultSuffix; // added when the user types a name without one
};

// The chosen path, or empty when the user cancelled.
QString ChooseFileToOpen(QWidget *parent, const FileChoice &choice);
// Asks nothing about an existing file: the commands ask themselves.
QString ChooseFileToSave(QWidget *parent, const FileChoice &choice);

struct FolderChoice
{
    QString title;       // above the folders; may be empty
    QString folder;      // preselected; empty: none
    QString startFolder; // where the dialog opens when nothing is preselected
    bool editBox = true; // a field to type a path in
    bool includeFiles = false;
    bool allowNewFolder = true;
};

// The chosen folder, or empty when the user cancelled.
QString ChooseFolder(QWidget *parent, const FolderChoice &choice);

// "Name (*.txt)|*.txt|Alle Dateien (*.*)|*.*" as Qt writes filters.
QString QtFilter(const QString &filter);

struct Question
{
    Kind kind;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QString caption; // empty: the kind's
};

// While a Script lives, dialogs take its answers in order instead of showing up, and
// it records what was asked. A dialog without a scripted answer ends the test at once.
class Script final
{
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    void Answer(QMessageBox::StandardButton button);
    // The next box is left with Escape: it answers what EscapeAnswer says for its buttons.
    void PressEscape();
    // An empty path stands for a cancelled file dialog.
    void ChooseFile(const QString &path);
    // An empty path stands for a cancelled folder dialog.
    void ChooseFolder(const QString &path);

    QList<Question> questions;
    QList<FileChoice> fileDialogs;
    QList<QMessageBox::StandardButton> answers;
    QStringList files;
    QList<FolderChoice> folderDialogs;
    QStringList folders;
};

} // namespace UserDialogs
