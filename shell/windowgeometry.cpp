/*
 * Keeps the main window's bounds, its two splitters' sizes and the list's column widths in step
 * with the settings. Apply restores them before the window is shown and Take writes them back. In
 * between, an event filter on the window and the splitters' and header's signals raise changed
 * whenever the user alters any of them. The bounds of the normal state are tracked apart, so a
 * maximized or minimized window still saves the size it returns to.
 */
#include "shell/windowgeometry.h"

#include "settings/settingsstore.h"
#include "shell/fieldnotesview.h"
#include "ui/scaling.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QWidget>

namespace {

// The lower area as designed: the editor panel's rows and the " Notes " group.
const int DesignedLowerAreaHeight = Scaled(383);

} // namespace

WindowGeometry::WindowGeometry(QWidget &window, QSplitter &listAndLowerArea, QSplitter &panelAndEditors,
                               FieldNotesView &list)
    : QObject(&window), m_window(window), m_vertical(listAndLowerArea), m_horizontal(panelAndEditors),
      m_list(list)
{
    // A larger window gives its room to the list and the text editors.
    m_vertical.setStretchFactor(0, 1);
    m_vertical.setStretchFactor(1, 0);
    m_horizontal.setStretchFactor(0, 0);
    m_horizontal.setStretchFactor(1, 1);
    // With non-collapsible splitters no drag can shrink a pane to nothing.
    for (QSplitter *splitter : {&m_vertical, &m_horizontal}) {
        splitter->setChildrenCollapsible(false);
        connect(splitter, &QSplitter::splitterMoved, this, &WindowGeometry::changed);
    }
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, &WindowGeometry::changed);
    m_window.installEventFilter(this);
}

void WindowGeometry::Apply(const SettingsStore &settings)
{
    m_normalBounds = QRect(settings.Integer(Setting::Left), settings.Integer(Setting::Top),
                           settings.Integer(Setting::Width), settings.Integer(Setting::Height));
    m_window.move(m_normalBounds.topLeft());
    m_window.resize(m_normalBounds.size());

    const int lower = settings.Integer(Setting::H_pnlMain);
    // DesignedSize in the settings asks for the designed height here and, below, for the editor
    // panel's own width hint. Example: a window height of 800 and a stored 300 give the sizes 500
    // and 300; qMax keeps the list at 1 pixel or more when the stored height exceeds the window's.
    const int lowerHeight = lower == DesignedSize ? DesignedLowerAreaHeight : lower;
    m_vertical.setSizes({qMax(1, m_normalBounds.height() - lowerHeight), lowerHeight});
    const int panel = settings.Integer(Setting::W_EditorPanel);
    const int panelWidth = panel == DesignedSize ? m_horizontal.widget(0)->sizeHint().width() : panel;
    m_horizontal.setSizes({panelWidth, qMax(1, m_normalBounds.width() - panelWidth)});
    m_list.ApplyColumnWidths(settings);
}

void WindowGeometry::Take(SettingsStore &settings) const
{
    // Outside the normal state, the tracked normal bounds are saved rather than the maximized or
    // minimized frame.
    const QRect bounds = IsNormal() ? QRect(m_window.pos(), m_window.size()) : m_normalBounds;
    settings.SetInteger(Setting::Left, bounds.x());
    settings.SetInteger(Setting::Top, bounds.y());
    settings.SetInteger(Setting::Width, bounds.width());
    settings.SetInteger(Setting::Height, bounds.height());
    // value() gives 0 when a splitter has fewer panes.
    settings.SetInteger(Setting::H_pnlMain, m_vertical.sizes().value(1));
    settings.SetInteger(Setting::W_EditorPanel, m_horizontal.sizes().value(0));
    m_list.SaveColumnWidths(settings);
}

bool WindowGeometry::IsNormal() const
{
    return !(m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    // Only while visible: the move and resize made by Apply before showing do not raise changed,
    // and Apply sets the normal bounds itself.
    if (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_window.isVisible()) {
        if (IsNormal())
            m_normalBounds = QRect(m_window.pos(), m_window.size());
        emit changed();
    }
    // The event is never consumed, so the window still handles it.
    return QObject::eventFilter(watched, event);
}
