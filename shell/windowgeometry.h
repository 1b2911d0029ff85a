#pragma once

#include <QObject>
#include <QRect>

class FieldNotesView;
class QSplitter;
class QWidget;
class SettingsStore;

// What the settings keep of the main window's shape: its bounds, and how its two splitters
// share the room (the list above the lower area, the editor panel beside the text editors),
// and the widths of the list's columns.
// The position is the frame's, as move() takes it back, so a start puts the window where
// the last run left it.
class WindowGeometry final : public QObject
{
    Q_OBJECT

public:
    WindowGeometry(QWidget &window, QSplitter &listAndLowerArea, QSplitter &panelAndEditors,
                   FieldNotesView &list);

    // At start-up, before the window is shown.
    void Apply(const SettingsStore &settings);
    void Take(SettingsStore &settings) const;

signals:
    // The user moved or resized the window, dragged a splitter or a column's edge.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsNormal() const;

    QWidget &m_window;
    QSplitter &m_vertical;
    QSplitter &m_horizontal;
    FieldNotesView &m_list;
    // Maximized or full screen, the window still has the bounds it goes back to.
    QRect m_normalBounds;
};
