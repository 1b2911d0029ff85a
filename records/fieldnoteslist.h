#pragma once

#include "records/fieldnote.h"
#include "records/logtypes.h"
#include "records/uploadrecord.h"

#include <QAbstractTableModel>

#include <vector>

// The field notes the user is working on, in list order, with the list's state and
// counters. It is the model of the main window's list: row i always shows entry i.
//
// Each row's tick box is the entry's upload mark, nothing else: what the list shows
// ticked is what goes into the upload file. Only the user changes a mark once the entry
// exists; the type filter decides it only when an entry is made.
// What the current file is: saving writes only to a working file of the program's own,
// never to a device's visits file, whatever that file is called.
enum class CurrentFileKind
{
    None,
    WorkingFile,
    DeviceFile
};

class FieldNotesList final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColCode,
        ColDate,
        ColTime,
        ColType,
        // When the entry's log was exported, as the upload record knows it.
        ColExported,
        ColNotes,
        ColumnCount
    };
    enum Role
    {
        // Index of the log type (upper-case match) for the row's icon, or NoLogType.
        TypeIndexRole = Qt::UserRole + 1,
    };

    explicit FieldNotesList(QObject *parent = nullptr);

    int Count() const { return static_cast<int>(m_entries.size()); }
    const FieldNote &Entry(int index) const { return m_entries[index]; }
    // For writing into one entry; call EntryChanged afterwards so the row shows it.
    FieldNote &Entry(int index) { return m_entries[index]; }
    void EntryChanged(int index);

    // Appends without sorting or filling.
    void Append(FieldNote entry);
    // Replaces all entries: the import. Sorts, corrects the times and fills.
    void ReplaceEntries(std::vector<FieldNote> entries);
    void Clear();
    // Back to the state after start-up; the running number stays.
    void Close();

    // By device date, then device time: two exchange passes, reproduced exactly.
    void Sort();
    void CorrectAllTimes();
    // Recounts the loggable entries and the counted finds; the boxes are the marks.
    void Fill();
    // What import, load and adding an entry do after changing the entries.
    void SortCorrectAndFill();

    // The switches that mark new entries: the import's and "GC+"'s.
    TypeFilter GetTypeFilter() const { return m_filter; }
    void SetTypeFilter(const TypeFilter &filter) { m_filter = filter; }

    bool IsTicked(int row) const { return m_entries[row].isMarked(); }
    // The user ticked or cleared row's box: the entry's mark and the counted finds follow.
    void ItemChecked(int row, bool ticked);
    // The editor's type box: sets the type and keeps the counters in step.
    void ChangeType(int row, const QString &newTyp);
    void RemoveEntry(int row);

    // What the upload record knows: shown in the column "Exportiert". Entries are looked up
    // by their code and UTC moment as they are now, so an edited entry shows as not exported.
    void SetExported(ExportedVisits exported);
    // When entry's log was exported to any site; invalid when never.
    ExportedVisit ExportedOf(int row) const;

    int RunningNumber() const { return m_runningNumber; }
    void SetRunningNumber(int number);
    int LoggableCount() const { return m_loggableCount; }
    // Entries marked for upload: the lines of the upload file.
    int MarkedCount() const;
    int CountedFinds() const { return m_countedFinds; }
    void SetCountedFinds(int count);
    // The running number of the last counted find.
    int EndNumber() const { return m_runningNumber + m_countedFinds; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Only the running number was changed: the entries are as saved.
    void SetRunningNumberModified();
    bool HasUnsavedEntryChanges() const { return m_entriesModified; }
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    QString CurrentFile() const { return m_currentFile; }
    CurrentFileKind CurrentKind() const { return m_currentKind; }
    // An empty path is no file, whatever kind is given.
    void SetCurrentFile(const QString &path, CurrentFileKind kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void countersChanged();
    void modifiedChanged(bool modified);
    void currentFileChanged(const QString &path);
    // The user changed row's box; the view selects the row.
    void rowChecked(int row);

private:
    bool isFoundRow(int row) const;

    std::vector<FieldNote> m_entries;
    ExportedVisits m_exported;
    TypeFilter m_filter;
    int m_runningNumber = 0;
    int m_loggableCount = 0;
    int m_countedFinds = 0;
    bool m_modified = false;
    bool m_entriesModified = false;
    bool m_open = false;
    QString m_currentFile;
    CurrentFileKind m_currentKind = CurrentFileKind::None;
};
