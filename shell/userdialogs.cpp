/*
 * Shows the program's message boxes and file dialogs or, while a Script object exists, answers
 * them from that script instead. Ask, ChooseFileToOpen and ChooseFileToSave each first check the
 * file-wide activeScript. When it is set, the request is recorded in the script and the next
 * queued answer is taken in the order Answer and ChooseFile queued them; when none is left the
 * program stops with qFatal, naming the request. Without a script, real Qt dialogs are built and
 * run modally.
 */
#include "shell/userdialogs.h"

#include <QFileDialog>

namespace UserDialogs {
namespace {

// Set by the Script constructor and cleared by its destructor; the constructor asserts that no
// other script is active.
Script *activeScript = nullptr;

QString title(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("Fehler");
    case Kind::Warning:
        return QStringLiteral("Warnung");
    case Kind::Information:
        return QStringLiteral("Information");
    case Kind::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return QString();
}

QMessageBox::Icon icon(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return QMessageBox::Critical;
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Open and save requests share one queue of scripted paths, taken first in, first out.
QString scriptedFile(const FileChoice &choice)
{
    activeScript->fileDialogs << choice;
    if (activeScript->files.isEmpty())
        qFatal("File dialog without a scripted answer (proposed name \"%s\")", qPrintable(choice.fileName));
    return activeScript->files.takeFirst();
}

QFileDialog::Options dialogOptions()
{
    // Qt's own dialog: German with the program's translations on every desktop.
    return QFileDialog::DontUseNativeDialog;
}

} // namespace

QMessageBox::StandardButton Ask(QWidget *parent, Kind kind, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    if (activeScript) {
        activeScript->questions << Question{kind, text, buttons, defaultButton};
        if (activeScript->answers.isEmpty())
            qFatal("Message without a scripted answer: \"%s\"", qPrintable(text));
        return activeScript->answers.takeFirst();
    }
    QString shown = text;
    // Windows line ends are replaced before lone carriage returns, so "a\r\nb" becomes "a\nb" and
    // not "a\n\nb".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    QMessageBox box(icon(kind), title(kind), shown, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec() returns the standard button that was clicked, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Tell(QWidget *parent, Kind kind, const QString &text)
{
    Ask(parent, kind, text, QMessageBox::Ok, QMessageBox::Ok);
}

// Example: "Texte (*.txt)|*.txt|Alle (*.*)|*.*" gives "Texte (*.txt);;Alle (*.*)"; the entries at
// odd places are dropped.
QString QtFilter(const QString &filter)
{
    // Pairs of description and pattern; Qt takes the pattern from the description.
    const QStringList parts = filter.split(u'|');
    QStringList descriptions;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        descriptions << parts[i];
    return descriptions.join(QLatin1String(";;"));
}

QString ChooseFileToOpen(QWidget *parent, const FileChoice &choice)
{
    if (activeScript)
        return scriptedFile(choice);
    QFileDialog dialog(parent, choice.title, choice.folder, QtFilter(choice.filter));
    dialog.setOptions(dialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    // A cancelled dialog gives an empty string, an accepted one the first selected file.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString ChooseFileToSave(QWidget *parent, const FileChoice &choice)
{
    if (activeScript)
        return scriptedFile(choice);
    QFileDialog dialog(parent, choice.title, choice.folder, QtFilter(choice.filter));
    // The dialog asks nothing when the chosen file already exists.
    dialog.setOptions(dialogOptions() | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

Script::Script()
{
    Q_ASSERT(!activeScript);
    activeScript = this;
}

Script::~Script()
{
    activeScript = nullptr;
}

void Script::Answer(QMessageBox::StandardButton button)
{
    answers << button;
}

void Script::ChooseFile(const QString &path)
{
    files << path;
}

} // namespace UserDialogs
