#pragma once

#include "records/composition.h"
#include "records/logtypes.h"
#include "records/uploadrecord.h"

#include <QObject>
#include <QPointer>

#include <functional>

class FieldNotesList;
class QMenu;
class QWidget;
class SettingsStore;
class FieldNote;

// The commands on files and on the list as a whole: import, open, save, save as, close,
// export, the save question, recent files, "GC+", "GC-", re-sort and the write commands.
// Beside the list, it keeps what a document keeps: the upload file written last and the
// recent files' menus; and it keeps the upload record, which each export writes to. Its questions go through UserDialogs, so it is tested without a
// window; the window forwards its actions and shows what it reports.
class FileCommands final : public QObject
{
    Q_OBJECT

public:
    // What the commands need of the window around them; a test leaves out what it needs not.
    struct Surroundings
    {
        std::function<void()> commitEdits;        // takes over the field or editor being typed in
        std::function<int()> firstSelectedRow;    // -1 when none is selected
        std::function<TemplateTexts()> templates; // as the templates dialog holds them
        std::function<QString()> currentHeader;   // the text blocks dialog's blocks
        std::function<QString()> currentFooter;
        // The new field note dialog: true when it added an entry at the end of the list.
        std::function<bool(FieldNotesList &, const TypeFilter &)> addByHand;
    };

    FileCommands(FieldNotesList &list, SettingsStore &settings, QWidget *dialogParent,
                 Surroundings surroundings, QObject *parent = nullptr);

    // The submenu "Zuletzt verwendet" and the drop-down of the open button.
    void SetRecentFileMenus(QMenu *submenu, QMenu *dropDown);
    QString LastUploadFile() const { return m_lastUploadFile; }
    // Where "Export UploadGC" starts, and where uploaded drafts leave their file.
    QString ExportFolder() const { return SaveFolder(); }

    void importVisitsFile();
    void openWorkingFile();
    bool save();     // true when a file was written
    bool saveAs(); // true when a file was written
    bool closeList();    // false when the user cancelled
    void exportUploadFile();
    // The same marked entries and log texts as a file for opencaching.de's field-notes import.
    void exportOpencachingFile();
    void addFieldNote();
    void removeFieldNote();
    void updateAndClose();
    void writeHeaderIntoAll();
    void writeFooterIntoAll();
    void resort();
    void openRecentFile(const QString &path);
    void openRecentFromDropDown(const QString &path);
    // A file named on the command line or handed over by a second start: a working file is
    // opened as "Öffnen" opens it, anything else imported as "Import GC_visits" imports it.
    void OpenFileFromOutside(const QString &path);
    // The upload record's exports in the list's column, for entries that came by another way.
    void ShowWhatWasExported();
    // The quit question over unsaved work: false when the window is to stay ("Abbrechen",
    // Escape, or "Ja" whose save did not happen).
    bool QuitAllowed();

    // "Speichern": on after every change of the list, off once it is saved.
    void SetSaveEnabled(bool enabled);
    bool SaveEnabled() const { return m_saveEnabled; }

signals:
    // Entries came (import, open, "GC+"): the panel, the list's commands, its first row.
    void listFilled();
    // The list is empty again.
    void listClosed();
    void saveEnabled(bool enabled);
    // The rows were rewritten or reordered: the first row is shown again.
    void rowsRewritten();
    void endNumberShown(int endNumber);
    // Feedback for the status bar, with a path to shorten.
    void message(const QString &text, const QString &path = QString());
    void listFocusRequested();

private:
    enum class SaveOutcome
    {
        Written,
        Cancelled,
        Failed
    };
    SaveOutcome Save();
    SaveOutcome SaveAs();
    // Where "Speichern unter" and "Export" start.
    QString SaveFolder() const;
    // The export's target: chosen, not a device file, and allowed to be replaced; else empty.
    QString ChooseExportFile(const QString &title, const QString &prefix);
    // The export for one site: the file, the status bar, and which logs were left out, why.
    void ExportFor(UploadSite site);
    SaveOutcome WriteWorkingFile(const QString &path);
    // Asks whether to save unsaved changes; false when the command is to stop. tellSaved: a
    // save made here is confirmed by a message (not when the program ends).
    bool SaveChangesFirst(bool goOnWhenSaveAsCancelled, bool tellSaved = true);
    void ImportVisitsFileAt(const QString &path);
    // What the upload record knows, for the list to show; a record that cannot be read is told.
    ExportedVisits ReadUploadRecord();
    void OpenWorkingFileAt(const QString &path);
    void LoadWorkingFileAt(const QString &path);
    // Whether path is the current file; then it says so in the status bar.
    bool IsOpenAlready(const QString &path);
    // Writes a text block into every entry; what names it ("Kopf", "Fuß") in the question
    // asked before an entry's own text is replaced.
    void WriteIntoEveryEntry(QString (FieldNote::*get)() const, void (FieldNote::*set)(const QString &),
                             const QString &text, const QString &what);
    void BuildRecentFileMenus();
    void AddRecentFile(const QString &path);
    void CommitEdits();

    FieldNotesList &m_list;
    SettingsStore &m_settings;
    QWidget *m_parent;
    Surroundings m_surroundings;
    QString m_lastUploadFile;
    UploadRecord m_uploadRecord;
    bool m_saveEnabled = false;
    QPointer<QMenu> m_recentSubmenu;
    QPointer<QMenu> m_recentDropDown;
};
