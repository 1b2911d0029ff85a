/*
 * Keeps the field-note entries as a flat table model and keeps the counters of loggable entries
 * and counted finds in step with them. Loading goes through ReplaceEntries, which resets the model
 * and then runs SortCorrectAndFill: sort by device date and time, derive the local times, recount.
 * Single-entry edits (ItemChecked, reached from setData, as well as ChangeType and RemoveEntry)
 * adjust the counters by that one entry's change instead of recounting, then emit countersChanged
 * and mark the list modified. Row i of the model is always m_entries[i], so every reorder is
 * wrapped in a model reset.
 */
#include "records/fieldnoteslist.h"

#include "records/devicelogs.h"
#include "records/exchangesort.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Ranks that order like the texts themselves (UTF-16 code units, ordinal), so that the
// sort compares integers. A list holds few distinct dates and times: rank those only.
std::vector<quint32> ordinalRanks(const std::vector<QString> &texts)
{
    // Ranks are first given in order of first appearance, then remapped to follow the texts'
    // ordinal order; equal texts always share a rank. Example: texts b, a, b get 0, 1, 0 at first;
    // distinct is b, a; byText sorts to 1, 0; position becomes 1, 0; the result is 1, 0, 1.
    QHash<QString, quint32> index;
    std::vector<QString> distinct;
    std::vector<quint32> rank(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        const auto found = index.constFind(texts[k]);
        if (found != index.constEnd()) {
            rank[k] = *found;
        } else {
            rank[k] = static_cast<quint32>(distinct.size());
            index.insert(texts[k], rank[k]);
            distinct.push_back(texts[k]);
        }
    }
    std::vector<quint32> byText(distinct.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&distinct](quint32 a, quint32 b) { return distinct[a] < distinct[b]; });
    std::vector<quint32> position(distinct.size());
    for (size_t k = 0; k < byText.size(); ++k)
        position[byText[k]] = static_cast<quint32>(k);
    for (quint32 &r : rank)
        r = position[r];
    return rank;
}

} // namespace

FieldNotesList::FieldNotesList(QObject *parent) : QAbstractTableModel(parent) {}

void FieldNotesList::EntryChanged(int index)
{
    // Covers every column of the row, so the display and tool tip texts of the whole row are asked
    // for again.
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void FieldNotesList::Append(FieldNote entry)
{
    // The new row's number is the count before the push, because beginInsertRows must be called
    // before the vector grows.
    const int row = Count();
    beginInsertRows({}, row, row);
    m_entries.push_back(std::move(entry));
    endInsertRows();
}

void FieldNotesList::ReplaceEntries(std::vector<FieldNote> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    // Runs after the reset, so the views already hold the new rows; Sort and Fill then bring their
    // own resets.
    SortCorrectAndFill();
}

void FieldNotesList::Clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void FieldNotesList::Close()
{
    // Clear empties the rows only; the counters are zeroed here by hand, and m_runningNumber is
    // left as it is.
    Clear();
    m_loggableCount = 0;
    m_countedFinds = 0;
    emit countersChanged();
    SetCurrentFile(QString(), CurrentFileKind::None);
    SetOpen(false);
    SetModified(false);
}

void FieldNotesList::Sort()
{
    const size_t n = m_entries.size();
    // Zero or one entry is already in order and needs no model reset.
    if (n < 2)
        return;
    std::vector<QString> dates(n);
    std::vector<QString> times(n);
    for (size_t k = 0; k < n; ++k) {
        dates[k] = m_entries[k].utcDate();
        times[k] = m_entries[k].utcTime();
    }
    // Both passes compare these integer ranks, never the texts; equal dates get equal keys, which
    // the run detection below relies on.
    const std::vector<quint32> dateKeys = ordinalRanks(dates);
    const std::vector<quint32> timeKeys = ordinalRanks(times);

    // First pass by date; the second pass only ever swaps within a run of equal dates.
    std::vector<int> order = ExchangeSortOrder(dateKeys);
    // Walks the first pass's result in runs of adjacent positions with the same date key; a run of
    // one needs no second pass.
    size_t runStart = 0;
    while (runStart < n) {
        size_t runEnd = runStart + 1;
        while (runEnd < n && dateKeys[order[runEnd]] == dateKeys[order[runStart]])
            ++runEnd;
        if (runEnd - runStart > 1) {
            std::vector<quint32> runTimes;
            for (size_t k = runStart; k < runEnd; ++k)
                runTimes.push_back(timeKeys[order[k]]);
            // runOrder indexes into run: position k of the run takes entry run[runOrder[k]].
            // Example: a run holds entries 4 and 2 with time keys 5 and 3; if runOrder is 1, 0,
            // the run becomes 2, 4.
            const std::vector<int> runOrder = ExchangeSortOrder(runTimes);
            std::vector<int> run(order.begin() + runStart, order.begin() + runEnd);
            for (size_t k = 0; k < run.size(); ++k)
                order[runStart + k] = run[runOrder[k]];
        }
        runStart = runEnd;
    }

    beginResetModel();
    std::vector<FieldNote> sorted;
    sorted.reserve(n);
    // Each entry is moved out once, so order must name every index exactly once; the moved-from
    // originals go with the old vector.
    for (size_t k = 0; k < n; ++k)
        sorted.push_back(std::move(m_entries[order[k]]));
    m_entries = std::move(sorted);
    endResetModel();
}

void FieldNotesList::CorrectAllTimes()
{
    // deriveLocalTime is repeatable, so entries corrected before come out unchanged.
    for (FieldNote &entry : m_entries)
        entry.deriveLocalTime();
    // index(0, 0) on an empty list is invalid, so no signal is sent then.
    if (!m_entries.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, ColumnCount - 1));
}

void FieldNotesList::Fill()
{
    beginResetModel();
    m_loggableCount = 0;
    m_countedFinds = 0;
    // Only found types count as loggable, whatever their mark. Example: three found entries, two
    // of them marked, give m_loggableCount 3 and m_countedFinds 1, so EndNumber is the running
    // number plus one.
    for (const FieldNote &entry : m_entries) {
        if (!IsFoundType(entry.logType()))
            continue;
        ++m_loggableCount;
        if (entry.isMarked())
            ++m_countedFinds;
    }
    // The first counted find takes the running number itself.
    if (m_countedFinds > 0)
        --m_countedFinds;
    endResetModel();
    emit countersChanged();
}

void FieldNotesList::SortCorrectAndFill()
{
    Sort();
    CorrectAllTimes();
    Fill();
}

bool FieldNotesList::isFoundRow(int row) const
{
    return IsFoundTypeIndex(LogTypeIndex(m_entries[row].logType()));
}

void FieldNotesList::ItemChecked(int row, bool ticked)
{
    m_entries[row].setMarked(ticked);
    // The tick time is taken in UTC and cleared on untick, so a box ticked, cleared and ticked
    // again keeps only the last tick.
    m_entries[row].setTickedByHandAt(ticked ? QDateTime::currentDateTimeUtc() : QDateTime());
    // Only found types move the counter, and with a single entry in the list it is left as it is.
    if (isFoundRow(row) && Count() > 1)
        m_countedFinds += ticked ? 1 : -1;
    // Only the code column's check state changed, so the signal names that one cell and role.
    const QModelIndex cell = index(row, ColCode);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    emit countersChanged();
    emit rowChecked(row);
    SetModified(true);
}

void FieldNotesList::ChangeType(int row, const QString &newTyp)
{
    // An old type that matches no name counts as no find, as the fill counted it.
    const bool wasFound = isFoundRow(row);
    // The found state is read before and after the new type is set. Only a change between the two
    // moves the counters, so a change among types that are not finds touches neither counter.
    m_entries[row].setLogType(newTyp);
    const bool isFound = isFoundRow(row);
    if (wasFound && !isFound) {
        --m_loggableCount;
        if (IsTicked(row))
            --m_countedFinds;
    } else if (isFound && !wasFound) {
        ++m_loggableCount;
        // Entering a found type adds a counted find only when the entry is ticked and the list has
        // more than one entry, the same condition ItemChecked uses.
        if (IsTicked(row) && Count() > 1)
            ++m_countedFinds;
    }
    EntryChanged(row);
    emit countersChanged();
    SetModified(true);
}

void FieldNotesList::RemoveEntry(int row)
{
    // The counters are adjusted while the entry still exists, since isFoundRow and IsTicked read
    // it; after the erase, row names the next entry.
    if (isFoundRow(row)) {
        --m_loggableCount;
        if (IsTicked(row))
            --m_countedFinds;
    }
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
    emit countersChanged();
    SetModified(true);
}

int FieldNotesList::MarkedCount() const
{
    // Counts every marked entry of any type, unlike m_countedFinds, which counts found types only.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const FieldNote &entry) { return entry.isMarked(); }));
}

void FieldNotesList::SetExported(ExportedVisits exported)
{
    m_exported = std::move(exported);
    // Only the exported column depends on this data, so only it is refreshed.
    if (!m_entries.empty())
        emit dataChanged(index(0, ColExported), index(Count() - 1, ColExported));
}

ExportedVisit FieldNotesList::ExportedOf(int row) const
{
    // With no exported visits known, no visit key is built.
    if (m_exported.isEmpty())
        return {};
    return m_exported.value(VisitKeyOf(m_entries[row]));
}

void FieldNotesList::SetRunningNumber(int number)
{
    m_runningNumber = number;
    emit countersChanged();
}

void FieldNotesList::SetCountedFinds(int count)
{
    m_countedFinds = count;
    emit countersChanged();
}

void FieldNotesList::SetModified(bool modified)
{
    m_modified = modified;
    // Sets both flags, while SetRunningNumberModified raises only m_modified;
    // HasUnsavedEntryChanges thus tells a changed running number from changed entries.
    m_entriesModified = modified;
    emit modifiedChanged(modified);
}

void FieldNotesList::SetRunningNumberModified()
{
    // m_entriesModified is left as it is, so entries already saved stay reported as saved.
    m_modified = true;
    emit modifiedChanged(true);
}

void FieldNotesList::SetCurrentFile(const QString &path, CurrentFileKind kind)
{
    m_currentFile = path;
    // An empty path always records CurrentFileKind::None, whatever kind is passed.
    m_currentKind = path.isEmpty() ? CurrentFileKind::None : kind;
    emit currentFileChanged(path);
}

int FieldNotesList::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows and columns exist only under the invalid root index.
    return parent.isValid() ? 0 : Count();
}

int FieldNotesList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FieldNotesList::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are out of range, belong to another model or have a parent, before
    // m_entries is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FieldNote &entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColCode:
            return entry.cacheCode();
        case ColDate:
            // The date and time columns show the derived local values; the device's UTC values
            // appear in no column.
            return entry.localDate();
        case ColTime:
            return entry.localTime();
        case ColType:
            return entry.logType();
        case ColExported:
            return ExportedColumnText(ExportedOf(index.row()));
        case ColNotes: {
            // One line per row: the line breaks of the notes show as blanks.
            QString notes = entry.notes();
            // Only CR LF pairs are replaced; a lone LF or CR stays in the text. Example: "a\r\nb"
            // shows as "a b".
            notes.replace(QLatin1String("\r\n"), QLatin1String(" "));
            return notes;
        }
        }
        break;
    case Qt::ToolTipRole:
        // The tool tip keeps the notes with their line breaks; empty notes get no tool tip.
        if (index.column() == ColNotes && !entry.notes().isEmpty())
            return entry.notes();
        if (index.column() == ColExported)
            return ExportedTooltip(ExportedOf(index.row()));
        // The date and time cells get a tool tip with the device's offset only where one is known.
        if ((index.column() == ColDate || index.column() == ColTime) && entry.deviceOffset())
            return QStringLiteral("Ortszeit des Geräts, %1").arg(OffsetText(*entry.deviceOffset()));
        break;
    case Qt::CheckStateRole:
        // Only the code column carries the check box, matching flags.
        if (index.column() == ColCode)
            return entry.isMarked() ? Qt::Checked : Qt::Unchecked;
        break;
    case TypeIndexRole:
        if (index.column() == ColCode)
            return LogTypeIndex(entry.logType());
        break;
    }
    return {};
}

bool FieldNotesList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != ColCode ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any value other than Qt::Checked, Qt::PartiallyChecked included, counts as cleared.
    const bool ticked = value.toInt() == Qt::Checked;
    // ItemChecked runs only on a real change, so setting the same state twice cannot move the
    // counters twice; the call still reports success.
    if (ticked != IsTicked(index.row()))
        ItemChecked(index.row(), ticked);
    return true;
}

QVariant FieldNotesList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display texts are given; vertical headers and other roles get an empty
    // value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColCode:
        return QStringLiteral("GCNummer");
    case ColDate:
        return QStringLiteral("Datum");
    case ColTime:
        return QStringLiteral("Zeit");
    case ColType:
        return QStringLiteral("Typ");
    case ColExported:
        return QStringLiteral("Exportiert");
    case ColNotes:
        return QStringLiteral("Individuelle Notes");
    }
    return {};
}

Qt::ItemFlags FieldNotesList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // No editable flag is set, so the code column's check box is the only thing a view can change
    // through setData.
    if (index.column() == ColCode)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
