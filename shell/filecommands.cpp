// The main window's commands on files and on the list: import, open, save, save as,
// close, export, recent files, add, remove and re-sort.

#include "compose/textblocksdialog.h"
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/userfile.h"
#include "records/visitsfile.h"
#include "records/workingfile.h"
#include "shell/editorpanel.h"
#include "shell/mainwindow.h"
#include "shell/newfieldnotedialog.h"
#include "shell/recentfiles.h"
#include "shell/settingsstore.h"
#include "shell/statuspanels.h"
#include "shell/userdialogs.h"
#include "site/webarea.h"
#include "support/devicevisits.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QTableView>

using UserDialogs::Kind;

namespace {

const QString WorkingFileFilter = QStringLiteral("GCTemp_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*");

bool overwriteConfirmed(QWidget *parent, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return UserDialogs::Ask(parent, Kind::Warning, OverwriteQuestion(),
                            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

} // namespace

void TfrmWDXMain::actImportGCvisitsExecute()
{
    CommitEdits();
    // Importing replaces the list: unsaved work is offered for saving first.
    if (!SaveChangesFirst(false))
        return;
    UserDialogs::FileChoice choice{QStringLiteral("Import GC_visits"), m_settings.ActiveBaseFolder(),
                                   QStringLiteral("geocache_visits.txt"),
                                   QStringLiteral("geocache_visits (*.txt)|*.txt|Alle Dateien (*.*)|*.*"),
                                   QStringLiteral("txt")};
    // A plugged-in device is where the visits are: its file is offered straight away.
    const QString onDevice = NewestDeviceVisitsFile(DeviceMountRoots());
    if (!onDevice.isEmpty()) {
        choice.folder = QFileInfo(onDevice).absolutePath();
        choice.fileName = QFileInfo(onDevice).fileName();
    }
    const QString path = UserDialogs::ChooseFileToOpen(this, choice);
    if (path.isEmpty())
        return;
    ImportVisitsFileAt(path);
}

void TfrmWDXMain::ImportVisitsFileAt(const QString &path)
{
    const VisitsImportOutcome outcome = ImportVisitsFile(*m_list, path);
    if (!outcome.error.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, outcome.error);
        return;
    }
    if (m_list->Count() > 0)
        EnableEditorPanel();
    ShowCurrentFile();
    actSave->setEnabled(true);
    SetListCommandsEnabled(true);
    SelectFirstRow();
    ShowEndNumber(m_list->EndNumber());
    if (!outcome.information.isEmpty())
        UserDialogs::Tell(this, Kind::Information, outcome.information);
}

void TfrmWDXMain::FileOpen1Execute()
{
    CommitEdits();
    const QString path =
        UserDialogs::ChooseFileToOpen(this, {QStringLiteral("Öffnen"), m_settings.ActiveBaseFolder(),
                                             QString(), WorkingFileFilter, QString()});
    if (!path.isEmpty())
        OpenWorkingFileAt(path);
}

void TfrmWDXMain::OpenWorkingFileAt(const QString &path)
{
    CommitEdits();
    if (IsOpenAlready(path))
        return;
    // Added silently, the open entries would be saved into the opened file.
    if (m_list->Count() > 0) {
        const auto answer =
            UserDialogs::Ask(this, Kind::Confirmation,
                             QStringLiteral("Es sind schon %1 Einträge geöffnet.\r\"%2\" öffnen:\r"
                                            "Ja: seine Einträge zu den geöffneten hinzufügen\r"
                                            "Nein: die geöffneten vorher schließen\r"
                                            "Abbrechen: nichts öffnen")
                                 .arg(m_list->Count())
                                 .arg(QDir::toNativeSeparators(path)),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        // Cancelling the close's own question stops the whole command.
        if (answer == QMessageBox::No && !actCloseExecute())
            return;
    }
    AddRecentFile(path);
    LoadWorkingFileAt(path);
}

void TfrmWDXMain::OpenFileFromOutside(const QString &path)
{
    // Read once to tell the kinds apart; a file that cannot be read costs no question.
    QString error;
    const QByteArray bytes = ReadUserFile(path, &error);
    if (!error.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, error);
        return;
    }
    const bool deviceFileName =
        QFileInfo(path).fileName().compare(QLatin1String("geocache_visits.txt"), Qt::CaseInsensitive) == 0;
    if (!deviceFileName && IsWorkingFileContent(bytes)) {
        OpenWorkingFileAt(path);
        return;
    }
    CommitEdits();
    if (SaveChangesFirst(false))
        ImportVisitsFileAt(path);
}

bool TfrmWDXMain::IsOpenAlready(const QString &path)
{
    // Loading it again would add each of its entries a second time.
    if (!IsSameFile(path, m_list->CurrentFile()))
        return false;
    StatusBar1->ShowMessage(QStringLiteral("Die Datei ist schon geöffnet."));
    return true;
}

void TfrmWDXMain::LoadWorkingFileAt(const QString &path)
{
    const QString error = LoadWorkingFile(*m_list, path);
    if (!error.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, error);
        return;
    }
    if (m_list->Count() > 0)
        EnableEditorPanel();
    ShowCurrentFile();
    // Merged into unsaved changes, the list is still unsaved.
    actSave->setEnabled(m_list->IsModified());
    SetListCommandsEnabled(true);
    ShowEndNumber(m_list->EndNumber());
    SelectFirstRow();
    ListView1->setFocus();
}

TfrmWDXMain::SaveOutcome TfrmWDXMain::WriteWorkingFile(const QString &path)
{
    const QString error = SaveWorkingFile(*m_list, path);
    if (!error.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, error);
        return SaveOutcome::Failed;
    }
    AddRecentFile(path);
    return SaveOutcome::Written;
}

TfrmWDXMain::SaveOutcome TfrmWDXMain::Save()
{
    CommitEdits();
    if (SaveNeedsName(*m_list))
        return SaveAs();
    const SaveOutcome outcome = WriteWorkingFile(m_list->CurrentFile());
    if (outcome == SaveOutcome::Written) {
        actSave->setEnabled(false);
        ListView1->setFocus();
    }
    return outcome;
}

TfrmWDXMain::SaveOutcome TfrmWDXMain::SaveAs()
{
    CommitEdits();
    const bool saveWasEnabled = actSave->isEnabled();
    actSave->setEnabled(false);
    const QString path =
        UserDialogs::ChooseFileToSave(this, {QStringLiteral("Speichern unter"), m_settings.ActiveBaseFolder(),
                                             ProposedFileName(QStringLiteral("GCTemp_"), *m_list),
                                             WorkingFileFilter, QStringLiteral("txt")});
    // Cancelled, or the file is not to be replaced: everything stays as it was.
    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (!path.isEmpty()) {
        if (const QString refusal = DeviceFileRefusal(*m_list, path); !refusal.isEmpty()) {
            UserDialogs::Tell(this, Kind::Error, refusal);
            outcome = SaveOutcome::Failed;
        } else if (overwriteConfirmed(this, path)) {
            outcome = WriteWorkingFile(path);
        }
    }
    if (outcome != SaveOutcome::Written) {
        actSave->setEnabled(saveWasEnabled);
        return outcome;
    }
    ListView1->setFocus();
    return outcome;
}

bool TfrmWDXMain::actSaveExecute()
{
    return Save() == SaveOutcome::Written;
}

bool TfrmWDXMain::FileSaveAs1Execute()
{
    return SaveAs() == SaveOutcome::Written;
}

bool TfrmWDXMain::SaveChangesFirst(bool goOnWhenSaveAsCancelled)
{
    CommitEdits();
    if (!m_list->IsModified())
        return true;
    const auto answer =
        UserDialogs::Ask(this, Kind::Confirmation, SaveChangesQuestion(),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No)
        return true;
    switch (Save()) {
    case SaveOutcome::Written:
        UserDialogs::Tell(this, Kind::Information, SavedMessage());
        return true;
    case SaveOutcome::Cancelled:
        return goOnWhenSaveAsCancelled;
    case SaveOutcome::Failed:
        // Going on would lose the work that could not be saved.
        return false;
    }
    return false;
}

bool TfrmWDXMain::actCloseExecute()
{
    if (!SaveChangesFirst(true))
        return false;
    ClearEditorPanel();
    actSave->setEnabled(false);
    SetListCommandsEnabled(false);
    m_list->Close();
    ShowCurrentFile();
    ShowCounters();
    gboxWebVorschau->setTitle(QStringLiteral(" Web - Vorschau : "));
    m_webArea->ShowEmptyListPage();
    return true;
}

void TfrmWDXMain::actExportUploadGCExecute()
{
    CommitEdits();
    const QString path = UserDialogs::ChooseFileToSave(
        this,
        {QStringLiteral("Export UploadGC"), QString(), ProposedFileName(QStringLiteral("GCUpload_"), *m_list),
         QStringLiteral("GCUpload_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*"), QStringLiteral("txt")});
    if (path.isEmpty())
        return;
    if (const QString refusal = DeviceFileRefusal(*m_list, path); !refusal.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, refusal);
        return;
    }
    if (!overwriteConfirmed(this, path))
        return;
    const QString error = ExportUploadFile(*m_list, Templates(), path);
    if (!error.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, error);
        return;
    }
    m_lastUploadFile = path;
    StatusBar1->ShowMessage(UploadFileWrittenMessage(m_list->MarkedCount()), path);
}

void TfrmWDXMain::bbtnGCplusClick()
{
    CommitEdits();
    switch (m_newFieldNote->AddTo(*m_list, m_list->GetTypeFilter())) {
    case TfrmNeuGC::Cancelled:
        return;
    case TfrmNeuGC::Added:
        break;
    }
    m_list->SortCorrectAndFill();
    m_list->SetOpen(true);
    ShowGrownList();
    SetModified();
}

void TfrmWDXMain::bbtnUpdateClick()
{
    CommitEdits();
    // Changes to the entries would go with the list: they are offered for saving first,
    // and a save that does not happen stops the command.
    if (m_list->HasUnsavedEntryChanges() && !SaveChangesFirst(false))
        return;
    const int counted = m_list->CountedFinds();
    m_list->SetRunningNumber(m_list->RunningNumber() + (counted <= 0 ? 1 : counted + 1));
    ShowEndNumber(m_list->RunningNumber() + counted);
    m_list->SetModified(false);
    actCloseExecute();
}

void TfrmWDXMain::WriteIntoEveryEntry(QString (TCache::*get)() const, void (TCache::*set)(const QString &),
                                      const QString &text, const QString &what)
{
    CommitEdits();
    if (m_list->Count() == 0)
        return;
    if (text.isEmpty()) {
        StatusBar1->ShowMessage(
            QStringLiteral("Kein %1 gewählt: zuerst unter \"Textbausteine\" einen wählen.").arg(what));
        return;
    }
    // An entry's own text is work of the user's: it goes only when the user says so.
    int own = 0;
    for (int i = 0; i < m_list->Count(); ++i) {
        const QString current = (m_list->Entry(i).*get)();
        if (!current.isEmpty() && current != text)
            ++own;
    }
    if (own > 0) {
        const QString who =
            own == 1 ? QStringLiteral("1 Eintrag hat") : QStringLiteral("%1 Einträge haben").arg(own);
        const QString question =
            QStringLiteral("%1 einen eigenen %2, der dabei verloren geht.\rDen %2 trotzdem "
                           "in alle Einträge schreiben ?")
                .arg(who, what);
        if (UserDialogs::Ask(this, Kind::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    for (int i = 0; i < m_list->Count(); ++i)
        (m_list->Entry(i).*set)(text);
    SelectFirstRow();
    SetModified();
}

void TfrmWDXMain::bbtnWriteHeaderClick()
{
    WriteIntoEveryEntry(&TCache::GetKopf, &TCache::SetKopf, m_textBlocksDialog->CurrentHeader(),
                        QStringLiteral("Kopf"));
}

void TfrmWDXMain::bbtnWriteFooterClick()
{
    WriteIntoEveryEntry(&TCache::GetFuss, &TCache::SetFuss, m_textBlocksDialog->CurrentFooter(),
                        QStringLiteral("Fuß"));
}

void TfrmWDXMain::bbtnGCminusClick()
{
    CommitEdits();
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    const QString code = m_list->Entry(row).GetGCNummer();
    if (UserDialogs::Ask(this, Kind::Confirmation, code + QStringLiteral(" löschen ?"),
                         QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    m_list->RemoveEntry(row);
    SetModified();
    ShowCounters();
    // After a removal the end number never shows less than the running number.
    ShowEndNumber(m_list->RunningNumber() + std::max(0, m_list->CountedFinds()));
}

void TfrmWDXMain::tbtnAktualisierenClick()
{
    CommitEdits();
    m_list->Sort();
    m_list->Fill();
    SelectFirstRow();
    SetModified();
}

void TfrmWDXMain::BuildRecentFileMenus()
{
    mnuZuletztVerwendet->clear();
    popMRU->clear();
    const QStringList paths = RecentFiles(m_settings.Location());
    // Qt never shows an empty submenu again once it was opened while empty: it stays shut.
    mnuZuletztVerwendet->menuAction()->setEnabled(!paths.isEmpty());
    for (int i = 0; i < paths.size(); ++i) {
        // A "&" of the path is shown as itself, not taken as a shortcut.
        const QString caption = RecentFileCaption(i, QString(paths[i]).replace(u'&', QLatin1String("&&")));
        const QString path = paths[i];
        connect(mnuZuletztVerwendet->addAction(caption), &QAction::triggered, this,
                [this, path] { MRUClick(path); });
        connect(popMRU->addAction(caption), &QAction::triggered, this, [this, path] { popMRUCLICK(path); });
    }
}

void TfrmWDXMain::AddRecentFile(const QString &path)
{
    ::AddRecentFile(path, m_settings.Location());
    BuildRecentFileMenus();
}

void TfrmWDXMain::MRUClick(const QString &path)
{
    OpenWorkingFileAt(path);
}

void TfrmWDXMain::popMRUCLICK(const QString &path)
{
    CommitEdits();
    if (m_list->IsOpen()) {
        if (IsOpenAlready(path))
            return;
        if (UserDialogs::Ask(
                this, Kind::Confirmation,
                QStringLiteral(
                    "Eine Datei ist schon geöffnet!\r\n Diese Datei schließen und die gewählte öffnen ?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // Cancelling the close's own question stops the whole command.
        if (!actCloseExecute())
            return;
    }
    AddRecentFile(path);
    LoadWorkingFileAt(path);
}
