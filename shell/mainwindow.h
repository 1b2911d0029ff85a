#pragma once

#include "records/composition.h"
#include "update/versioncheck.h"

#include <QDateTime>
#include <QItemSelection>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class EditorPanel;
class FieldNotesList;
class NotesEditors;
class RecoveryKeeper;
class SettingsStore;
class TCache;
class TfrmEinstellungen;
class TfrmInfo;
class TfrmNeuGC;
class TfrmUpdDL;
class TfrmSmilies;
class TfrmTextbausteine;
class TfrmVorlagen;
class WebArea;
class StatusPanels;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

// The one main window: the list of field notes, the editor panel, the text editors and
// the web area, and every command on them. It owns the list for the whole run.
class TfrmWDXMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmWDXMain(SettingsStore &settings, QWidget *parent = nullptr);
    ~TfrmWDXMain() override;

    FieldNotesList *List() const { return m_list; }
    QTableView *ListView() const { return ListView1; }
    StatusPanels *StatusBarPanels() const { return StatusBar1; }

    // The templates and the text blocks, loaded once at start-up; the German messages of
    // the files that could not be read.
    QStringList LoadStartupFiles();
    // Offers back the unsaved work of a run that did not end cleanly; true when restored.
    bool OfferRecovery();
    RecoveryKeeper *Recovery() const { return m_recovery; }
    TemplateTexts Templates() const;
    QString LastUploadFile() const { return m_lastUploadFile; }

    // Where the status bar's clock takes the time from; tests set a clock of their own.
    void SetClock(std::function<QDateTime()> now) { m_clock = std::move(now); }

    // The commands, as the menus, the toolbar and the buttons run them.
    void actImportGCvisitsExecute();
    void FileOpen1Execute();
    bool actSaveExecute();     // true when a file was written
    bool FileSaveAs1Execute(); // true when a file was written
    bool actCloseExecute();    // false when the user cancelled
    void actExportUploadGCExecute();
    void bbtnGCplusClick();
    void bbtnGCminusClick();
    void bbtnUpdateClick();
    void bbtnWriteHeaderClick();
    void bbtnWriteFooterClick();
    void tbtnAktualisierenClick();
    void actEinstellungenExecute();
    void actInfoExecute();
    void MRUClick(const QString &path);
    void popMRUCLICK(const QString &path);
    // A file named on the command line or handed over by a second start: a working file is
    // opened as "Öffnen" opens it, anything else imported as "Import GC_visits" imports it.
    void OpenFileFromOutside(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateListView();
    QWidget *CreateLowerArea();
    QWidget *CreateEditorPanel();
    QWidget *CreateTextEditors();
    QWidget *CreateWebGroup();
    void ApplySettings();
    void SaveSettings();

    enum class SaveOutcome
    {
        Written,
        Cancelled,
        Failed
    };
    SaveOutcome Save();
    SaveOutcome SaveAs();
    // Asks whether to save unsaved changes; false when the command is to stop.
    bool SaveChangesFirst(bool goOnWhenSaveAsCancelled);

    void BuildRecentFileMenus();
    void AddRecentFile(const QString &path);
    void LoadWorkingFileAt(const QString &path);
    void OpenWorkingFileAt(const QString &path);
    void ImportVisitsFileAt(const QString &path);
    // Whether path is the current file; then it says so in the status bar.
    bool IsOpenAlready(const QString &path);
    SaveOutcome WriteWorkingFile(const QString &path);

    void ListView1Click();
    // Writes what the user is typing into the list, as leaving the field would.
    void CommitEdits();
    void RebuildPreview();
    void WireWebArea();
    void sbtnHTMLClick();
    void sbtnWebClick();
    // Writes a text block into every entry; what names it ("Kopf", "Fuß") in the question
    // asked before an entry's own text is replaced.
    void WriteIntoEveryEntry(QString (TCache::*get)() const, void (TCache::*set)(const QString &),
                             const QString &text, const QString &what);
    int FirstSelectedRow() const; // -1 when none is selected
    void ShowSelection();
    void SelectFirstRow();
    void ClearEditorPanel();
    void EnableEditorPanel();
    void SetListCommandsEnabled(bool enabled);
    void ShowCounters();
    void ShowEndNumber(int endNumber);
    void ShowCurrentFile();
    // After an entry added by hand or a restored copy: the list's commands and its first row.
    void ShowGrownList();
    void SetModified();
    void UpdateEditCommands();
    void tmrDatumZeitTimer();
    void Update_TimerTimer();
    void ShowVersionCheck(const ServerVersion &version);
    void tmrUpdDLTimer();
    void actUpdateExecute();

    SettingsStore &m_settings;
    FieldNotesList *m_list;
    TfrmVorlagen *m_templatesDialog = nullptr;
    TfrmTextbausteine *m_textBlocksDialog = nullptr;
    TfrmSmilies *m_smiliePalette = nullptr;
    TfrmInfo *m_infoDialog = nullptr;
    TfrmEinstellungen *m_settingsDialog = nullptr;
    QString m_lastUploadFile;
    std::function<QDateTime()> m_clock = &QDateTime::currentDateTime;

    QAction *FileOpen1 = nullptr;
    QAction *actSave = nullptr;
    QAction *FileSaveAs1 = nullptr;
    QAction *actClose = nullptr;
    QAction *actImportGCvisits = nullptr;
    QAction *actExportUploadGC = nullptr;
    QAction *FileExit1 = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *EditDelete1 = nullptr;
    QAction *EditSelectAll1 = nullptr;
    QAction *actEinstellungen = nullptr;
    QAction *actLogin = nullptr;
    QAction *actLogout = nullptr;
    QAction *actZahlenGen = nullptr;
    QAction *actUpdate = nullptr;
    QAction *actKirrowWebsite = nullptr;
    QAction *actInfo = nullptr;
    QAction *actAktualisieren = nullptr;

    QMenu *mnuZuletztVerwendet = nullptr;
    QMenu *popMRU = nullptr;
    QLabel *lblSignedIn = nullptr;
    QLabel *lblAnzLogCaches = nullptr;
    QTableView *ListView1 = nullptr;
    StatusPanels *StatusBar1 = nullptr;

    EditorPanel *m_editorPanel = nullptr;
    NotesEditors *m_editors = nullptr;
    RecoveryKeeper *m_recovery = nullptr;
    TfrmNeuGC *m_newFieldNote = nullptr;
    QStackedWidget *m_rightSide = nullptr;
    QGroupBox *gboxRTF = nullptr;
    QGroupBox *gboxWebVorschau = nullptr;
    QButtonGroup *m_viewButtons = nullptr;
    QToolButton *sbtnUpFN = nullptr;
    QToolButton *sbtnHTML = nullptr;
    WebArea *m_webArea = nullptr;
    bool m_webAreaStarting = false;
    QItemSelection m_selectionBeforePress;

    QTimer *tmrDatumZeit = nullptr;
    QTimer *Update_Timer = nullptr;
    QTimer *tmrUpdDL = nullptr;
    TUpdateThread *m_updateThread = nullptr;
    bool m_previewAfterCheck = false; // a tick waits for its preview
    TfrmUpdDL *m_updateDialog = nullptr;
    ServerVersion m_serverVersion;
    QPointer<QWidget> m_editTarget;
    QMetaObject::Connection m_focusConnection;
};
