/*
 * Shows the list through a FieldNotesViewModel proxy with whole-row, multi-row selection and no
 * in-place editing. It emits rowsChosen on a changed selection, or on a click that left the
 * selection as it was. It paints a hint over an empty table, and reads and writes column widths
 * through a SettingsStore.
 */
#include "shell/fieldnotesview.h"

#include "records/fieldnoteslist.h"
#include "settings/settingsstore.h"
#include "shell/logtypeicons.h"
#include "support/devicevisits.h"
#include "ui/fonts.h"
#include "ui/scaling.h"

#include <QDir>
#include <QHeaderView>
#include <QPainter>

#include <iterator>

FieldNotesView::FieldNotesView(FieldNotesList &list, QWidget *parent) : QTableView(parent), m_list(list)
{
    setObjectName(QStringLiteral("listView"));
    ShowEmptyHint(QString());
    // The proxy is a child of the view and is deleted with it.
    auto *viewModel = new FieldNotesViewModel(this);
    viewModel->setSourceModel(&list);
    setModel(viewModel);
    setFont(Tahoma(15));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    // One height for every row keeps a list of thousands of visits quick to show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Example: a font 18 pixels high gives rows 24 pixels high; very small fonts still get 20.
    verticalHeader()->setDefaultSectionSize(std::max(20, fontMetrics().height() + 6));
    horizontalHeader()->setMinimumSectionSize(Scaled(10));
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FieldNotesView::rowsChosen);
    // A click that changed the selection has told it already.
    connect(this, &QAbstractItemView::clicked, this, [this] {
        // m_selectionBeforePress was taken in mousePressEvent. If it is unchanged,
        // selectionChanged did not fire, so this is the only signal for the click.
        if (selectionModel()->selection() == m_selectionBeforePress)
            emit rowsChosen();
    });
}

// The device line goes between the two command lines. The viewport repaints so an empty list shows
// the new text at once.
void FieldNotesView::ShowEmptyHint(const QString &deviceFolder)
{
    m_emptyHint = {
        QStringLiteral("Datei → Import GC_visits ... (Alt+D, I): die Feldnotizen des GPS-Geräts einlesen"),
        QStringLiteral("Datei → Öffnen... (Strg+O): eine gespeicherte Arbeitsdatei weiterbearbeiten")};
    if (!deviceFolder.isEmpty())
        m_emptyHint.insert(1,
                           QStringLiteral("Gerät gefunden: %1").arg(QDir::toNativeSeparators(deviceFolder)));
    viewport()->update();
}

void FieldNotesView::NameDeviceInHint()
{
    ShowEmptyHint(DeviceVisitsFolder());
}

void FieldNotesView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Drawn on top of the table's own painting, only while the model has no rows, inset 12 pixels
    // on every side.
    if (model()->rowCount() > 0 || m_emptyHint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     m_emptyHint.join(u'\n'));
}

void FieldNotesView::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base class handles the press, because that handling may change the
    // selection.
    m_selectionBeforePress = selectionModel()->selection();
    QTableView::mousePressEvent(event);
}

int FieldNotesView::FirstSelectedRow() const
{
    // Rows come in the order they were selected.
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Keeps the smallest row. Example: rows 5 then 2 selected gives 2.
    int first = -1;
    for (const QModelIndex &row : rows)
        first = first < 0 ? row.row() : std::min(first, row.row());
    return first;
}

namespace {

// The position in this array is used as the column number, so its order must be the list's first
// four columns.
const Setting Widths[] = {Setting::LW_GCNummer, Setting::LW_GCDatum, Setting::LW_GCZeit, Setting::LW_GCTyp};

} // namespace

void FieldNotesView::ApplyColumnWidths(const SettingsStore &settings)
{
    QHeaderView *header = horizontalHeader();
    const QFontMetrics metrics(font());
    // What the widest usual content of a column needs, or its title if that is wider.
    const auto fitting = [&](int column, const QString &sample, int extra) {
        const QString title = m_list.headerData(column, Qt::Horizontal).toString();
        // Example: a sample 60 pixels wide with a title 80 pixels wide gives 80 + 16 = 96.
        return std::max(metrics.horizontalAdvance(sample) + extra, header->fontMetrics().horizontalAdvance(title)) +
               16;
    };
    const QString samples[] = {QStringLiteral("GC1ABCDE"), QStringLiteral("2016-09-25"),
                               QStringLiteral("00:00"), QStringLiteral("WebCam Photo taken")};
    // A stored width of the notes column would make the list scroll sideways whenever it
    // scrolls down.
    for (int column = 0; column < int(std::size(Widths)); ++column) {
        // Any negative value other than FitContentsWidth leaves the column's width unchanged.
        // Other widths are raised to at least the header's minimum.
        int width = settings.Integer(Widths[column]);
        if (width == FitContentsWidth)
            width = fitting(column, samples[column],
                            column == FieldNotesList::ColCode ? 2 * iconSize().width() + 16 : 0);
        if (width >= 0)
            header->resizeSection(column, std::max(width, Scaled(10)));
    }
    // Not stored: it shows a date and nothing else.
    header->resizeSection(FieldNotesList::ColExported,
                          fitting(FieldNotesList::ColExported, QStringLiteral("hochgeladen 2016-09-25"), 0));
}

void FieldNotesView::SaveColumnWidths(SettingsStore &settings) const
{
    // Saves the current sizes, including any the user dragged.
    for (int column = 0; column < int(std::size(Widths)); ++column)
        settings.SetInteger(Widths[column], horizontalHeader()->sectionSize(column));
    // The notes column is stored as the FillRemainingWidth marker, not as its measured size.
    settings.SetInteger(Setting::LW_GCNotes, FillRemainingWidth);
}
