#pragma once

#include "records/composition.h"
#include "shell/editorpanel.h"
#include "shell/fieldnotesview.h"
#include "shell/filecommands.h"
#include "shell/recovery.h"
#include "shell/statuspanels.h"

#include <QAction>
#include <QDateTime>
#include <QItemSelection>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class DraftsUpload;
class EditCommands;
class FieldNotesList;
class PasswordKeeper;
class NotesEditors;
class SettingsWriter;
class WindowGeometry;
class SettingsStore;
class FieldNote;
class SettingsDialog;
class InfoDialog;
class NewFieldNoteDialog;
class UpdateOffer;
class SmiliePalette;
class TextBlocksDialog;
class TemplatesDialog;
class WebArea;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

// The one main window: the list of field notes, the editor panel, the text editors and
// the web area, and every command on them. It owns the list for the whole run.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(SettingsStore &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    FieldNotesList *List() const { return m_list; }
    QTableView *ListView() const { return ListView1; }
    StatusPanels *StatusBarPanels() const { return StatusBar1; }

    // The templates and the text blocks, loaded once at start-up; the German messages of
    // the files that could not be read.
    QStringList LoadStartupFiles();
    // Offers back the unsaved work of a run that did not end cleanly; true when restored.
    bool OfferRecovery() { return m_recovery->OfferRestore(this); }
    RecoveryKeeper *Recovery() const { return m_recovery; }
    TemplateTexts Templates() const;
    QString LastUploadFile() const { return m_files->LastUploadFile(); }
    FileCommands *Files() const { return m_files; }

    // Where the status bar's clock takes the time from; tests set a clock of their own.
    void SetClock(std::function<QDateTime()> now) { m_clock = std::move(now); }

    // The commands, as the menus, the toolbar and the buttons run them; those on files and
    // on the list as a whole are the file commands'.
    void actImportGCvisitsExecute() { m_files->actImportGCvisitsExecute(); }
    void FileOpen1Execute() { m_files->FileOpen1Execute(); }
    bool actSaveExecute() { return m_files->actSaveExecute(); }
    bool FileSaveAs1Execute() { return m_files->FileSaveAs1Execute(); }
    bool actCloseExecute() { return m_files->actCloseExecute(); }
    void actExportUploadGCExecute() { m_files->actExportUploadGCExecute(); }
    void actExportOpencachingExecute() { m_files->actExportOpencachingExecute(); }
    void bbtnGCplusClick() { m_files->bbtnGCplusClick(); }
    void bbtnGCminusClick() { m_files->bbtnGCminusClick(); }
    void bbtnUpdateClick() { m_files->bbtnUpdateClick(); }
    void bbtnWriteHeaderClick() { m_files->bbtnWriteHeaderClick(); }
    void bbtnWriteFooterClick() { m_files->bbtnWriteFooterClick(); }
    void tbtnAktualisierenClick() { m_files->tbtnAktualisierenClick(); }
    void MRUClick(const QString &path) { m_files->MRUClick(path); }
    void popMRUCLICK(const QString &path) { m_files->popMRUCLICK(path); }
    void OpenFileFromOutside(const QString &path) { m_files->OpenFileFromOutside(path); }
    void actEinstellungenExecute();
    void actInfoExecute();
    // "Entwürfe hochladen": the marked geocaching logs to today's site, as drafts.
    void uploadDrafts();
    // The session ends (logout, shutdown): closes as "&Beenden" does, with no question; unsaved
    // work is kept in the recovery copy for the next start.
    void EndSession();

signals:
    // The window has been drawn once: what the first frame does not need can come now.
    void firstFrameDrawn();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget *CreateLowerArea();
    QWidget *CreateEditorPanel();
    QWidget *CreateTextEditors();
    QWidget *CreateWebGroup();
    void ApplySettings();
    void WireFileCommands();

    void ListView1Click() { ShowSelection(); }
    // Writes what the user is typing into the list, as leaving the field would.
    void CommitEdits();
    void RebuildPreview();
    void WireWebArea();
    void WireDraftsUpload();
    // On while signed in, with marked geocaching logs, and no upload under way.
    void UpdateDraftsCommand();
    void sbtnHTMLClick();
    void sbtnWebClick();
    void ShowSelection();
    void SelectFirstRow();
    void ClearEditorPanel();
    void SetListCommandsEnabled(bool enabled)
    {
        for (QAction *action : {FileSaveAs1, actClose, actExportUploadGC, actExportOpencaching, actAktualisieren})
            action->setEnabled(enabled);
    }
    void ShowCounters();
    void ShowEndNumber(int endNumber) { m_editorPanel->ShowEndNumber(endNumber); }
    void ShowCurrentFile();
    void ShowTitle();
    // After a restored copy: "Speichern", the list's commands and its first row.
    void ShowGrownList();
    // After entries came: the panel, the list's commands, the first row.
    void ShowFilledList();
    void tmrDatumZeitTimer() { StatusBar1->ShowClock(m_clock()); }

    SettingsStore &m_settings;
    FieldNotesList *m_list;
    PasswordKeeper *m_password;
    TemplatesDialog *m_templatesDialog = nullptr;
    TextBlocksDialog *m_textBlocksDialog = nullptr;
    SmiliePalette *m_smiliePalette = nullptr;
    InfoDialog *m_infoDialog = nullptr;
    SettingsDialog *m_settingsDialog = nullptr;
    FileCommands *m_files = nullptr;
    std::function<QDateTime()> m_clock = &QDateTime::currentDateTime;

    QAction *FileOpen1 = nullptr;
    QAction *actSave = nullptr;
    QAction *FileSaveAs1 = nullptr;
    QAction *actClose = nullptr;
    QAction *actImportGCvisits = nullptr;
    QAction *actExportUploadGC = nullptr;
    QAction *actExportOpencaching = nullptr;
    QAction *FileExit1 = nullptr;
    QAction *actEinstellungen = nullptr;
    QAction *actLogin = nullptr;
    QAction *actLogout = nullptr;
    QAction *actZahlenGen = nullptr;
    QAction *actUpdate = nullptr;
    QAction *actKirrowWebsite = nullptr;
    QAction *actInfo = nullptr;
    QAction *actAktualisieren = nullptr;
    QAction *m_uploadDraftsAction = nullptr;

    QMenu *mnuZuletztVerwendet = nullptr;
    QMenu *popMRU = nullptr;
    QLabel *lblSignedIn = nullptr;
    QLabel *lblAnzLogCaches = nullptr;
    FieldNotesView *ListView1 = nullptr;
    StatusPanels *StatusBar1 = nullptr;

    EditorPanel *m_editorPanel = nullptr;
    NotesEditors *m_editors = nullptr;
    RecoveryKeeper *m_recovery = nullptr;
    NewFieldNoteDialog *m_newFieldNote = nullptr;
    QStackedWidget *m_rightSide = nullptr;
    QGroupBox *gboxRTF = nullptr;
    QGroupBox *gboxWebVorschau = nullptr;
    QToolButton *sbtnUpFN = nullptr;
    QToolButton *sbtnHTML = nullptr;
    WebArea *m_webArea = nullptr;
    bool m_webAreaStarting = false;
    bool m_sessionEnding = false;
    WindowGeometry *m_geometry = nullptr;
    QSplitter *m_splLower = nullptr;
    SettingsWriter *m_settingsWriter = nullptr;

    QTimer *tmrDatumZeit = nullptr;
    bool m_previewAfterCheck = false; // a tick waits for its preview
    UpdateOffer *m_updates = nullptr;
    EditCommands *m_edit = nullptr;
    DraftsUpload *m_draftsUpload = nullptr;
    QToolButton *m_draftsButton = nullptr;
};
