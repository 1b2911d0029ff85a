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
    QTableView *ListView() const { return listView; }
    StatusPanels *StatusBarPanels() const { return statusPanels; }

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
    void importVisitsFile() { m_files->importVisitsFile(); }
    void openWorkingFile() { m_files->openWorkingFile(); }
    bool save() { return m_files->save(); }
    bool saveAs() { return m_files->saveAs(); }
    bool closeList() { return m_files->closeList(); }
    void exportUploadFile() { m_files->exportUploadFile(); }
    void exportOpencachingFile() { m_files->exportOpencachingFile(); }
    void addFieldNote() { m_files->addFieldNote(); }
    void removeFieldNote() { m_files->removeFieldNote(); }
    void updateAndClose() { m_files->updateAndClose(); }
    void writeHeaderIntoAll() { m_files->writeHeaderIntoAll(); }
    void writeFooterIntoAll() { m_files->writeFooterIntoAll(); }
    void resort() { m_files->resort(); }
    void openRecentFile(const QString &path) { m_files->openRecentFile(path); }
    void openRecentFromDropDown(const QString &path) { m_files->openRecentFromDropDown(path); }
    void OpenFileFromOutside(const QString &path) { m_files->OpenFileFromOutside(path); }
    void showSettings();
    void showInfo();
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

    void onListClicked() { ShowSelection(); }
    // Writes what the user is typing into the list, as leaving the field would.
    void CommitEdits();
    void RebuildPreview();
    void WireWebArea();
    void WireDraftsUpload();
    // On while signed in, with marked geocaching logs, and no upload under way.
    void UpdateDraftsCommand();
    void showPreview();
    void showSite();
    void ShowSelection();
    void SelectFirstRow();
    void ClearEditorPanel();
    void SetListCommandsEnabled(bool enabled)
    {
        for (QAction *action : {saveAsAction, closeAction, exportAction, exportOpencachingAction, resortAction})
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
    void showClock() { statusPanels->ShowClock(m_clock()); }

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

    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *importAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *exportOpencachingAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *settingsAction = nullptr;
    QAction *signInAction = nullptr;
    QAction *signOutAction = nullptr;
    QAction *numberGeneratorAction = nullptr;
    QAction *updateAction = nullptr;
    QAction *makerSiteAction = nullptr;
    QAction *infoAction = nullptr;
    QAction *resortAction = nullptr;
    QAction *m_uploadDraftsAction = nullptr;

    QMenu *recentFilesMenu = nullptr;
    QMenu *recentFilesDropDown = nullptr;
    QLabel *signedInLabel = nullptr;
    QLabel *loggableCountLabel = nullptr;
    FieldNotesView *listView = nullptr;
    StatusPanels *statusPanels = nullptr;

    EditorPanel *m_editorPanel = nullptr;
    NotesEditors *m_editors = nullptr;
    RecoveryKeeper *m_recovery = nullptr;
    NewFieldNoteDialog *m_newFieldNote = nullptr;
    QStackedWidget *m_rightSide = nullptr;
    QGroupBox *editorsGroup = nullptr;
    QGroupBox *webGroup = nullptr;
    QToolButton *uploadPageButton = nullptr;
    QToolButton *previewButton = nullptr;
    WebArea *m_webArea = nullptr;
    bool m_webAreaStarting = false;
    bool m_sessionEnding = false;
    WindowGeometry *m_geometry = nullptr;
    QSplitter *m_splLower = nullptr;
    SettingsWriter *m_settingsWriter = nullptr;

    QTimer *clockTimer = nullptr;
    bool m_previewAfterCheck = false; // a tick waits for its preview
    UpdateOffer *m_updates = nullptr;
    EditCommands *m_edit = nullptr;
    DraftsUpload *m_draftsUpload = nullptr;
    QToolButton *m_draftsButton = nullptr;
};
