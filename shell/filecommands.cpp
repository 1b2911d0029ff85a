#include "shell/filecommands.h"

#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/userfile.h"
#include "records/visitsfile.h"
#include "records/workingfile.h"
#include "settings/settingsstore.h"
#include "shell/recentfiles.h"
#include "support/devicevisits.h"
#include "support/savefile.h"
#include "ui/userdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

using UserDialogs::Kind;

namespace {

const QString WorkingFileFilter = QStringLiteral("GCTemp_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*");

bool overwriteConfirmed(QWidget *parent, const QString &path)
{
    // A link that leads nowhere is asked about too: writing would create its target.
    if (!NameIsTaken(path))
        return true;
    return UserDialogs::Ask(parent, Kind::Warning, OverwriteQuestion(),
                            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

} // namespace

FileCommands::FileCommands(FieldNotesList &list, SettingsStore &settings, QWidget *dialogParent,
                           Surroundings surroundings, QObject *parent)
    : QObject(parent), m_list(list), m_settings(settings), m_parent(dialogParent),
      m_surroundings(std::move(surroundings))
{
    connect(&m_list, &FieldNotesList::modifiedChanged, this, [this](bool modified) {
        if (modified)
            SetSaveEnabled(true);
    });
}

void FileCommands::SetRecentFileMenus(QMenu *submenu, QMenu *dropDown)
{
    m_recentSubmenu = submenu;
    m_recentDropDown = dropDown;
    BuildRecentFileMenus();
}

void FileCommands::CommitEdits()
{
    if (m_surroundings.commitEdits)
        m_surroundings.commitEdits();
}

void FileCommands::importVisitsFile()
{
    CommitEdits();
    // Importing replaces the list: unsaved work is offered for saving first.
    if (!SaveChangesFirst(false))
        return;
    UserDialogs::FileChoice choice{QStringLiteral("Import GC_visits"), m_settings.ActiveBaseFolder(),
                                   QStringLiteral("geocache_visits.txt"),
                                   QStringLiteral("geocache_visits, geocache_logs (*.txt *.xml)|*.txt;*.xml|Alle Dateien (*.*)|*.*"),
                                   QStringLiteral("txt")};
    // A plugged-in device is where the visits are: its file is offered straight away.
    const QString onDevice = NewestDeviceVisitsFile(DeviceMountRoots());
    if (!onDevice.isEmpty()) {
        choice.folder = QFileInfo(onDevice).absolutePath();
        choice.fileName = QFileInfo(onDevice).fileName();
    }
    const QString path = UserDialogs::ChooseFileToOpen(m_parent, choice);
    if (path.isEmpty())
        return;
    ImportVisitsFileAt(path);
}

ExportedVisits FileCommands::ReadUploadRecord()
{
    QString problem;
    ExportedVisits exported = m_uploadRecord.Read(&problem);
    // In the status bar, not in a box: the record is never in the way of the work.
    if (!problem.isEmpty())
        emit message(problem);
    return exported;
}

void FileCommands::ShowWhatWasExported()
{
    m_list.SetExported(ReadUploadRecord());
}

void FileCommands::ImportVisitsFileAt(const QString &path)
{
    // Read while the device's file is read: a year's visits each evening.
    std::future<UploadRecord::Contents> reading = m_uploadRecord.ReadInBackground();
    std::optional<UploadRecord::Contents> record;
    const auto recorded = [&] {
        if (!record)
            record = reading.get();
        return &record->visits;
    };
    const bool skipExported = m_settings.IsOn(Setting::bExportierteAuslassen);
    const VisitsImportOutcome outcome =
        ImportVisitsFile(m_list, path, skipExported ? ExportedBefore(recorded) : ExportedBefore());
    if (!outcome.error.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error, outcome.error);
        return;
    }
    m_list.SetExported(std::move(*recorded()));
    const QString problem = record->problem;
    SetSaveEnabled(true);
    emit listFilled();
    QStringList told;
    if (!problem.isEmpty())
        told << problem;
    else if (outcome.leftUnmarked > 0)
        told << LeftUnmarkedMessage(outcome.leftUnmarked);
    if (outcome.deviceTimes > 0)
        told << DeviceTimesMessage(outcome.deviceTimes);
    if (!told.isEmpty())
        emit message(told.join(u' '));
    if (!outcome.information.isEmpty())
        UserDialogs::Tell(m_parent, Kind::Information, outcome.information);
}

void FileCommands::openWorkingFile()
{
    CommitEdits();
    const QString path =
        UserDialogs::ChooseFileToOpen(m_parent, {QStringLiteral("Öffnen"), m_settings.ActiveBaseFolder(),
                                                 QString(), WorkingFileFilter, QString()});
    if (!path.isEmpty())
        OpenWorkingFileAt(path);
}

void FileCommands::OpenWorkingFileAt(const QString &path)
{
    CommitEdits();
    if (IsOpenAlready(path))
        return;
    // Added silently, the open entries would be saved into the opened file.
    if (m_list.Count() > 0) {
        const auto answer =
            UserDialogs::Ask(m_parent, Kind::Confirmation,
                             QStringLiteral("Es sind schon %1 Einträge geöffnet.\r\"%2\" öffnen:\r"
                                            "Ja: seine Einträge zu den geöffneten hinzufügen\r"
                                            "Nein: die geöffneten vorher schließen\r"
                                            "Abbrechen: nichts öffnen")
                                 .arg(m_list.Count())
                                 .arg(QDir::toNativeSeparators(path)),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        // Cancelling the close's own question stops the whole command.
        if (answer == QMessageBox::No && !closeList())
            return;
    }
    AddRecentFile(path);
    LoadWorkingFileAt(path);
}

void FileCommands::OpenFileFromOutside(const QString &path)
{
    // Read once to tell the kinds apart; a file that cannot be read costs no question.
    QString error;
    const QByteArray bytes = ReadUserFile(path, &error);
    if (!error.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error, error);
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

bool FileCommands::IsOpenAlready(const QString &path)
{
    // Loading it again would add each of its entries a second time.
    if (!IsSameFile(path, m_list.CurrentFile()))
        return false;
    emit message(QStringLiteral("Die Datei ist schon geöffnet."));
    return true;
}

void FileCommands::LoadWorkingFileAt(const QString &path)
{
    const QString error = LoadWorkingFile(m_list, path);
    if (!error.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error, error);
        return;
    }
    // The marks stored in the file are the user's own: the record is only shown.
    ShowWhatWasExported();
    // Merged into unsaved changes, the list is still unsaved.
    SetSaveEnabled(m_list.IsModified());
    emit listFilled();
    emit listFocusRequested();
}

FileCommands::SaveOutcome FileCommands::WriteWorkingFile(const QString &path)
{
    const QString error = SaveWorkingFile(m_list, path);
    if (!error.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error, error);
        return SaveOutcome::Failed;
    }
    AddRecentFile(path);
    return SaveOutcome::Written;
}

FileCommands::SaveOutcome FileCommands::Save()
{
    CommitEdits();
    if (SaveNeedsName(m_list))
        return SaveAs();
    const SaveOutcome outcome = WriteWorkingFile(m_list.CurrentFile());
    if (outcome == SaveOutcome::Written) {
        SetSaveEnabled(false);
        emit listFocusRequested();
    }
    return outcome;
}

FileCommands::SaveOutcome FileCommands::SaveAs()
{
    CommitEdits();
    const bool saveWasEnabled = m_saveEnabled;
    SetSaveEnabled(false);
    const QString path =
        UserDialogs::ChooseFileToSave(m_parent, {QStringLiteral("Speichern unter"), SaveFolder(),
                                                 ProposedFileName(QStringLiteral("GCTemp_"), m_list),
                                                 WorkingFileFilter, QStringLiteral("txt")});
    // Cancelled, or the file is not to be replaced: everything stays as it was.
    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (!path.isEmpty()) {
        if (const QString refusal = DeviceFileRefusal(m_list, path); !refusal.isEmpty()) {
            UserDialogs::Tell(m_parent, Kind::Error, refusal);
            outcome = SaveOutcome::Failed;
        } else if (overwriteConfirmed(m_parent, path)) {
            outcome = WriteWorkingFile(path);
        }
    }
    if (outcome != SaveOutcome::Written) {
        SetSaveEnabled(saveWasEnabled);
        return outcome;
    }
    emit listFocusRequested();
    return outcome;
}

QString FileCommands::SaveFolder() const
{
    // Beside the working file, where the user keeps the evening's files; an imported list
    // came from the device, which is no place for them.
    if (m_list.CurrentKind() == CurrentFileKind::WorkingFile && !m_list.CurrentFile().isEmpty())
        return QFileInfo(m_list.CurrentFile()).absolutePath();
    return m_settings.ActiveBaseFolder();
}

bool FileCommands::save()
{
    return Save() == SaveOutcome::Written;
}

bool FileCommands::saveAs()
{
    return SaveAs() == SaveOutcome::Written;
}

bool FileCommands::SaveChangesFirst(bool goOnWhenSaveAsCancelled, bool tellSaved)
{
    CommitEdits();
    if (!m_list.IsModified())
        return true;
    const auto answer =
        UserDialogs::Ask(m_parent, Kind::Confirmation, SaveChangesQuestion(),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No)
        return true;
    switch (Save()) {
    case SaveOutcome::Written:
        if (tellSaved)
            UserDialogs::Tell(m_parent, Kind::Information, SavedMessage());
        return true;
    case SaveOutcome::Cancelled:
        return goOnWhenSaveAsCancelled;
    case SaveOutcome::Failed:
        // Going on would lose the work that could not be saved.
        return false;
    }
    return false;
}

bool FileCommands::closeList()
{
    if (!SaveChangesFirst(true))
        return false;
    SetSaveEnabled(false);
    m_list.Close();
    emit listClosed();
    return true;
}

QString FileCommands::ChooseExportFile(const QString &title, const QString &prefix)
{
    CommitEdits();
    const QString path = UserDialogs::ChooseFileToSave(
        m_parent, {title, SaveFolder(), ProposedFileName(prefix, m_list),
                   prefix.chopped(1) + QStringLiteral("_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*"),
                   QStringLiteral("txt")});
    if (path.isEmpty())
        return QString();
    if (const QString refusal = DeviceFileRefusal(m_list, path); !refusal.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error, refusal);
        return QString();
    }
    return overwriteConfirmed(m_parent, path) ? path : QString();
}

void FileCommands::exportUploadFile()
{
    ExportFor(UploadSite::Geocaching);
}

void FileCommands::exportOpencachingFile()
{
    ExportFor(UploadSite::Opencaching);
}

void FileCommands::ExportFor(UploadSite site)
{
    const bool geocaching = site == UploadSite::Geocaching;
    const QString path =
        geocaching ? ChooseExportFile(QStringLiteral("Export UploadGC"), QStringLiteral("GCUpload_"))
                   : ChooseExportFile(QStringLiteral("Export für Opencaching"), QStringLiteral("OCUpload_"));
    if (path.isEmpty())
        return;
    const SiteExport done = ExportForSite(m_list, m_surroundings.templates(), site, path);
    const QList<LeftOutLog> &leftOut = done.upload.leftOut;
    if (!done.error.isEmpty()) {
        UserDialogs::Tell(m_parent, Kind::Error,
                          leftOut.isEmpty() ? done.error : done.error + u'\r' + LeftOutDetails(site, leftOut));
        return;
    }
    if (geocaching)
        m_lastUploadFile = path;
    const QString notRecorded =
        m_uploadRecord.Add(site, m_list, done.upload.rows, path, QDateTime::currentDateTimeUtc());
    // What went wrong with the record is told below, once.
    m_list.SetExported(m_uploadRecord.Read(nullptr));
    const QString summary = LeftOutSummary(leftOut);
    const QString written = UploadFileWrittenMessage(int(done.upload.rows.size()));
    emit message(summary.isEmpty() ? written : summary + u' ' + written, path);
    // Which were left out and why, whole: a log the user meant to send must not go unnoticed.
    if (!leftOut.isEmpty())
        UserDialogs::Tell(m_parent, Kind::Information, LeftOutDetails(site, leftOut));
    if (!notRecorded.isEmpty())
        UserDialogs::Tell(m_parent, Kind::Warning, notRecorded);
}

void FileCommands::addFieldNote()
{
    CommitEdits();
    if (!m_surroundings.addByHand || !m_surroundings.addByHand(m_list, m_list.GetTypeFilter()))
        return;
    m_list.SortCorrectAndFill();
    m_list.SetOpen(true);
    SetSaveEnabled(true);
    emit listFilled();
    m_list.SetModified(true);
}

void FileCommands::updateAndClose()
{
    CommitEdits();
    // Changes to the entries would go with the list: they are offered for saving first,
    // and a save that does not happen stops the command.
    if (m_list.HasUnsavedEntryChanges() && !SaveChangesFirst(false))
        return;
    const int counted = m_list.CountedFinds();
    m_list.SetRunningNumber(m_list.RunningNumber() + (counted <= 0 ? 1 : counted + 1));
    emit endNumberShown(m_list.RunningNumber() + counted);
    m_list.SetModified(false);
    closeList();
}

void FileCommands::WriteIntoEveryEntry(QString (FieldNote::*get)() const, void (FieldNote::*set)(const QString &),
                                       const QString &text, const QString &what)
{
    CommitEdits();
    if (m_list.Count() == 0)
        return;
    if (text.isEmpty()) {
        emit message(
            QStringLiteral("Kein %1 gewählt: zuerst unter \"Textbausteine\" einen wählen.").arg(what));
        return;
    }
    // An entry's own text is work of the user's: it goes only when the user says so.
    int own = 0;
    for (int i = 0; i < m_list.Count(); ++i) {
        const QString current = (m_list.Entry(i).*get)();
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
        if (UserDialogs::Ask(m_parent, Kind::Confirmation, question, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    for (int i = 0; i < m_list.Count(); ++i)
        (m_list.Entry(i).*set)(text);
    emit rowsRewritten();
    m_list.SetModified(true);
}

void FileCommands::writeHeaderIntoAll()
{
    WriteIntoEveryEntry(&FieldNote::header, &FieldNote::setHeader,
                        m_surroundings.currentHeader ? m_surroundings.currentHeader() : QString(),
                        QStringLiteral("Kopf"));
}

void FileCommands::writeFooterIntoAll()
{
    WriteIntoEveryEntry(&FieldNote::footer, &FieldNote::setFooter,
                        m_surroundings.currentFooter ? m_surroundings.currentFooter() : QString(),
                        QStringLiteral("Fuß"));
}

void FileCommands::removeFieldNote()
{
    CommitEdits();
    const int row = m_surroundings.firstSelectedRow ? m_surroundings.firstSelectedRow() : -1;
    if (row < 0)
        return;
    const QString code = m_list.Entry(row).cacheCode();
    if (UserDialogs::Ask(m_parent, Kind::Confirmation, code + QStringLiteral(" löschen ?"),
                         QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    m_list.RemoveEntry(row);
    m_list.SetModified(true);
    // After a removal the end number never shows less than the running number.
    emit endNumberShown(m_list.RunningNumber() + std::max(0, m_list.CountedFinds()));
}

void FileCommands::resort()
{
    CommitEdits();
    m_list.Sort();
    m_list.Fill();
    emit rowsRewritten();
    m_list.SetModified(true);
}

void FileCommands::BuildRecentFileMenus()
{
    if (!m_recentSubmenu || !m_recentDropDown)
        return;
    m_recentSubmenu->clear();
    m_recentDropDown->clear();
    const QStringList paths = RecentFiles(m_settings.Location());
    // Qt never shows an empty submenu again once it was opened while empty: it stays shut.
    m_recentSubmenu->menuAction()->setEnabled(!paths.isEmpty());
    for (int i = 0; i < paths.size(); ++i) {
        // A "&" of the path is shown as itself, not taken as a shortcut.
        const QString caption = RecentFileCaption(i, QString(paths[i]).replace(u'&', QLatin1String("&&")));
        const QString path = paths[i];
        connect(m_recentSubmenu->addAction(caption), &QAction::triggered, this,
                [this, path] { openRecentFile(path); });
        connect(m_recentDropDown->addAction(caption), &QAction::triggered, this,
                [this, path] { openRecentFromDropDown(path); });
    }
}

void FileCommands::AddRecentFile(const QString &path)
{
    ::AddRecentFile(path, m_settings.Location());
    BuildRecentFileMenus();
}

void FileCommands::openRecentFile(const QString &path)
{
    OpenWorkingFileAt(path);
}

void FileCommands::openRecentFromDropDown(const QString &path)
{
    CommitEdits();
    if (m_list.IsOpen()) {
        if (IsOpenAlready(path))
            return;
        if (UserDialogs::Ask(
                m_parent, Kind::Confirmation,
                QStringLiteral(
                    "Eine Datei ist schon geöffnet!\r\n Diese Datei schließen und die gewählte öffnen ?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // Cancelling the close's own question stops the whole command.
        if (!closeList())
            return;
    }
    AddRecentFile(path);
    LoadWorkingFileAt(path);
}

bool FileCommands::QuitAllowed()
{
    // Only "Nein" gives the work up. Escape or the box's close button stay, and so does a
    // "Ja" whose save did not happen.
    return SaveChangesFirst(false, false);
}

void FileCommands::SetSaveEnabled(bool enabled)
{
    m_saveEnabled = enabled;
    emit saveEnabled(enabled);
}
