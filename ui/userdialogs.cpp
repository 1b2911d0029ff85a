/*
 * Routes every message box, file dialog and folder dialog through one place. While a Script
 * exists, activeScript points to it, and each call records what was asked and takes the next
 * queued answer instead of opening a window. Otherwise Qt's own widget dialogs are built and run
 * modally. Message boxes get a German caption and an icon from their kind, and filters are turned
 * into Qt's ";;" form. A dialog without a scripted answer aborts the run through qFatal.
 */
#include "ui/userdialogs.h"

#include "ui/scaling.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

// The documents folder is used only when the platform names one and it exists on disk, so a dialog
// never starts in a missing folder.
QString DefaultBaseFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

namespace UserDialogs {
namespace {

// Set by Script's constructor and cleared by its destructor; while it is non-null every dialog is
// answered from it, and the constructor asserts that only one Script exists at a time.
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

QString scriptedFile(const FileChoice &choice)
{
    // The request is recorded before the queue is checked, then the oldest queued path is taken;
    // an empty path stands for Cancel.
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

namespace {

QMessageBox::StandardButton showBox(QWidget *parent, Kind kind, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton, const QString &caption)
{
    if (activeScript) {
        activeScript->questions << Question{kind, text, buttons, defaultButton, caption};
        if (activeScript->answers.isEmpty())
            qFatal("Message without a scripted answer: \"%s\"", qPrintable(text));
        const QMessageBox::StandardButton answer = activeScript->answers.takeFirst();
        // NoButton is what PressEscape queues: it becomes the box's Escape answer, so for
        // Yes|No|Cancel it returns Cancel.
        return answer == QMessageBox::NoButton ? EscapeAnswer(buttons) : answer;
    }
    QString shown = text;
    // The pair "\r\n" is replaced first; otherwise it would turn into two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    QMessageBox box(icon(kind), caption.isEmpty() ? title(kind) : caption, shown, buttons, parent);
    box.setDefaultButton(defaultButton);
    // Escape and the close button then answer exactly what a scripted PressEscape would.
    box.setEscapeButton(EscapeAnswer(buttons));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons)
{
    for (const QMessageBox::StandardButton leaving : {QMessageBox::Cancel, QMessageBox::No}) {
        if (buttons.testFlag(leaving))
            return leaving;
    }
    // A box of one button: Escape can only mean that one.
    for (int bit = 0; bit < 32; ++bit) {
        // Reached only without Cancel and No: the lowest set bit wins, so Ok alone gives Ok, and
        // no buttons at all give NoButton.
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton Ask(QWidget *parent, Kind kind, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, kind, text, buttons, defaultButton, QString());
}

void Tell(QWidget *parent, Kind kind, const QString &text)
{
    Ask(parent, kind, text, QMessageBox::Ok, QMessageBox::Ok);
}

void Tell(QWidget *parent, Kind kind, const QString &text, const QString &caption)
{
    showBox(parent, kind, text, QMessageBox::Ok, QMessageBox::Ok, caption);
}

QString QtFilter(const QString &filter)
{
    // Pairs of description and pattern; Qt takes the pattern from the description.
    const QStringList parts = filter.split(u'|');
    QStringList descriptions;
    // "Name (*.txt)|*.txt|Alle Dateien (*.*)|*.*" splits into four parts; the even ones are joined
    // to "Name (*.txt);;Alle Dateien (*.*)". An empty filter gives one empty part and so an empty
    // result.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        descriptions << parts[i];
    return descriptions.join(QLatin1String(";;"));
}

namespace {

QString chooseFile(QWidget *parent, const FileChoice &choice, QFileDialog::AcceptMode mode)
{
    if (activeScript)
        return scriptedFile(choice);
    // A first run has no base folder yet: the user's documents, not the working folder,
    // which may be the program's own.
    const QString folder = choice.folder.isEmpty() ? DefaultBaseFolder() : choice.folder;
    QFileDialog dialog(parent, choice.title, folder, QtFilter(choice.filter));
    QFileDialog::Options options = dialogOptions();
    // Saving leaves the overwrite question to the callers.
    if (mode == QFileDialog::AcceptSave)
        options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    dialog.setAcceptMode(mode);
    // Save accepts names that do not exist yet; open accepts only existing files.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    // Qt opens its dialog with columns narrower than their German captions and the files'
    // sizes and types; the name takes what is left.
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // The tree view is looked up by Qt's internal object name; when no such child is found,
        // the columns keep Qt's own sizes.
        auto fitColumns = [files] {
            QHeaderView *header = files->header();
            // Column 0, the name, stretches; each other column grows to the widest of its current
            // size, its header hint and its contents, and never shrinks.
            for (int column = 1; column < header->count(); ++column)
                header->resizeSection(
                    column, std::max({header->sectionSize(column), header->sectionSizeHint(column),
                                      static_cast<QAbstractItemView *>(files)->sizeHintForColumn(column)}));
        };
        files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        fitColumns();
        // Content widths change once a folder's entries arrive, so the refit is queued with a zero
        // timer and runs after the view has taken the new rows.
        if (auto *model = dialog.findChild<QFileSystemModel *>())
            QObject::connect(model, &QFileSystemModel::directoryLoaded, files,
                             [files, fitColumns] { QTimer::singleShot(0, files, fitColumns); });
    }
    // At least 800 by 480 device-independent pixels, the Scaled values of 1000 and 600.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(Scaled(1000), Scaled(600))));
    // Cancel and an empty selection both give an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QString ChooseFileToOpen(QWidget *parent, const FileChoice &choice)
{
    return chooseFile(parent, choice, QFileDialog::AcceptOpen);
}

QString ChooseFileToSave(QWidget *parent, const FileChoice &choice)
{
    return chooseFile(parent, choice, QFileDialog::AcceptSave);
}

QString ChooseFolder(QWidget *parent, const FolderChoice &choice)
{
    if (activeScript) {
        activeScript->folderDialogs << choice;
        if (activeScript->folders.isEmpty())
            qFatal("Folder dialog without a scripted answer (folder \"%s\")", qPrintable(choice.folder));
        return activeScript->folders.takeFirst();
    }
    QFileDialog dialog(parent, choice.title);
    QFileDialog::Options options = dialogOptions();
    if (!choice.includeFiles)
        options |= QFileDialog::ShowDirsOnly;
    // Qt's dialog creates folders unless it is read-only.
    if (!choice.allowNewFolder)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setViewMode(QFileDialog::Detail);
    // Every other window waits, as for the system's folder browser.
    dialog.setWindowModality(Qt::ApplicationModal);
    // A preselected folder wins over the start folder; with both empty, no directory is set.
    if (!choice.folder.isEmpty())
        dialog.setDirectory(choice.folder);
    else if (!choice.startFolder.isEmpty())
        dialog.setDirectory(choice.startFolder);
    if (!choice.editBox) {
        // Hides the path field and its label by Qt's internal object names; a name that is not
        // found hides nothing.
        for (const char *name : {"fileNameEdit", "fileNameLabel"}) {
            if (auto *widget = dialog.findChild<QWidget *>(QLatin1String(name)))
                widget->hide();
        }
    }
    dialog.resize(dialog.sizeHint().expandedTo(QSize(Scaled(1000), Scaled(600))));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

Script::Script()
{
    Q_ASSERT(!activeScript);
    activeScript = this;
}

Script::~Script()
{
    // From here on, dialogs show for real again.
    activeScript = nullptr;
}

void Script::Answer(QMessageBox::StandardButton button)
{
    answers << button;
}

void Script::PressEscape()
{
    answers << QMessageBox::NoButton;
}

void Script::ChooseFile(const QString &path)
{
    files << path;
}

void Script::ChooseFolder(const QString &path)
{
    folders << path;
}

} // namespace UserDialogs
