#pragma once

#include <QItemSelection>
#include <QStringList>
#include <QTableView>

class FieldNotesList;
class SettingsStore;

// The list of the main window: one row per entry with its tick box and type picture. It
// tells when the user chose rows: a changed selection, or a click on the row that was
// selected already (one preview and one error box per click, not two).
class FieldNotesView final : public QTableView
{
    Q_OBJECT

public:
    explicit FieldNotesView(FieldNotesList &list, QWidget *parent = nullptr);

    // The topmost selected row, on which the panel works; -1 when none is selected.
    int FirstSelectedRow() const;
    // Column widths as stored; a first run makes them as wide as their usual contents. The
    // notes column always fills the rest.
    void ApplyColumnWidths(const SettingsStore &settings);
    void SaveColumnWidths(SettingsStore &settings) const;

    // What an empty list shows in its middle: how the evening begins. deviceFolder, when not
    // empty, is where a plugged-in GPS device keeps its visits.
    void ShowEmptyHint(const QString &deviceFolder);
    // The hint with the device that is plugged in now.
    void NameDeviceInHint();
    QStringList EmptyHint() const { return m_emptyHint; }

signals:
    void rowsChosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FieldNotesList &m_list;
    QItemSelection m_selectionBeforePress;
    QStringList m_emptyHint;
};
