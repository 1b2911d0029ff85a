/*
 * Builds the dialog that edits the two log templates, one tab for finds and one for did-not-finds
 * and notes, and keeps each template's file path in the settings. Load fills both editors from the
 * stored paths or the default files. The load and save buttons read or write the file of the tab
 * in front. The side panel offers placeholders to drag in, bold and italic toggles, and a colour
 * list that wraps the selection in markup. ActiveKind, taken from the current tab, decides which
 * editor, which setting and which path label each action touches, and Templates returns both
 * editor texts.
 */
#include "compose/templatesdialog.h"

#include "compose/logtexteditor.h"
#include "compose/markup.h"
#include "settings/settingsstore.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/textcolour.h"
#include "ui/userdialogs.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lets TemplateEditor tell a placeholder dragged from the list apart from any other text dropped
// on it.
const QString PlaceholderMimeType = QStringLiteral("application/x-wendrix-placeholder");
// Descriptions and patterns alternate, separated by '|'.
const QString TemplateFilter = QStringLiteral("Vorlagen (*.tmpl)|*.tmpl|Alle Dateien (*.*)|*.*");

const QStringList &Placeholders()
{
    // Listed in this order; the braces are part of what gets inserted.
    static const QStringList placeholders = {
        QStringLiteral("{Kopf}"), QStringLiteral("{Individuell}"), QStringLiteral("{Zähler}"),
        QStringLiteral("{Zeit}"), QStringLiteral("{Datum}"),       QStringLiteral("{Fuss}"),
    };
    return placeholders;
}

Setting PathSetting(TemplateKind kind)
{
    // Each template kind has its own stored path setting.
    return kind == TemplateKind::Found ? Setting::Template : Setting::TemplateDNF;
}

// The placeholders, dragged by the one that was clicked.
class PlaceholderList final : public QListWidget
{
public:
    PlaceholderList()
    {
        // With single selection and DragOnly, one item is dragged at a time and nothing can be
        // dropped back onto the list.
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    QStringList mimeTypes() const override { return {PlaceholderMimeType}; }

    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        // Only the first item is used. It is also set as plain text, so ordinary text fields can
        // take it too, though TemplateEditor accepts only the private type.
        auto *mime = new QMimeData;
        mime->setText(items.first()->text());
        mime->setData(PlaceholderMimeType, items.first()->text().toUtf8());
        return mime;
    }
};

// A template editor takes only placeholders, and puts each on a line of its own at the
// end, wherever it is dropped: placeholders mostly stand alone on their lines.
class TemplateEditor final : public QPlainTextEdit
{
public:
    TemplateEditor(const QColor &colour)
    {
        QFont bold(QStringLiteral("Tahoma"));
        bold.setBold(true);
        setFont(bold);
        QPalette colours = palette();
        colours.setColor(QPalette::Text, colour);
        setPalette(colours);
        // NoWrap keeps each template line on one screen line.
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { acceptPlaceholder(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptPlaceholder(event); }

    void dropEvent(QDropEvent *event) override
    {
        const QString placeholder = placeholderOf(event->mimeData());
        // Anything without the placeholder type is refused, so text from elsewhere cannot be
        // dropped in.
        if (placeholder.isEmpty()) {
            event->ignore();
            return;
        }
        // A fresh cursor at the document's end, not at the drop position. The edit block makes the
        // new line and the placeholder a single undo step.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        // A new line is started only when the last line holds text, so an empty last line is
        // filled rather than left blank.
        if (!cursor.block().text().isEmpty())
            cursor.insertBlock();
        cursor.insertText(placeholder);
        cursor.endEditBlock();
        event->acceptProposedAction();
    }

private:
    static QString placeholderOf(const QMimeData *mime)
    {
        return mime && mime->hasFormat(PlaceholderMimeType)
                   ? QString::fromUtf8(mime->data(PlaceholderMimeType))
                   : QString();
    }

    // Used for both enter and move events, so the drop shows as refused over the whole editor for
    // any other data.
    static void acceptPlaceholder(QDropEvent *event)
    {
        if (placeholderOf(event->mimeData()).isEmpty())
            event->ignore();
        else
            event->acceptProposedAction();
    }
};

// Each row of the colour list: its swatch, then its name.
class ColourDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool chosen = option.state & QStyle::State_Selected;
        painter->save();
        // The background goes first, so the swatch and the name are painted over the row's
        // highlight or base colour.
        painter->fillRect(option.rect, option.palette.color(chosen ? QPalette::Highlight : QPalette::Base));
        const int row = index.row();
        // The row number indexes Markup::Colours, which filled the box in the same order; rows
        // outside it get no swatch.
        if (row >= 0 && row < Markup::ColourCount) {
            const QRect swatch(option.rect.left() + Scaled(2), option.rect.top() + Scaled(2), Scaled(16),
                               Scaled(16));
            painter->fillRect(swatch, QColor::fromRgb(Markup::Colours()[row].swatch));
        }
        painter->setPen(option.palette.color(chosen ? QPalette::HighlightedText : QPalette::Text));
        // The name starts one row height plus 2 scaled pixels in, leaving room for the swatch: a
        // row 20 pixels high at scale 1 starts its name 22 pixels in.
        const QRect name = option.rect.adjusted(Scaled(2) + option.rect.height(), 0, 0, 0);
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        // At least 20 scaled pixels high, enough for the 16-pixel swatch and its 2-pixel margins
        // on each side (2 + 16 + 2).
        const int height = std::max(Scaled(20), option.fontMetrics.height() + Scaled(4));
        return {text.width() + height + Scaled(4), height};
    }
};

// Tells when its list closes, after a row chosen in it has become the current one.
class ColourBox final : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void hidePopup() override
    {
        // Read before hiding, so closedUp is sent only when a list was really open.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        // The chosen row becomes current only after the list is hidden.
        if (wasOpen)
            QMetaObject::invokeMethod(this, &ColourBox::closedUp, Qt::QueuedConnection);
    }

signals:
    void closedUp();
};

QIcon SwatchIcon(quint32 rgb)
{
    // These icons show in the closed box; the delegate draws the swatches of the open list.
    QPixmap swatch(Scaled(16), Scaled(16));
    swatch.fill(QColor::fromRgb(rgb));
    return QIcon(swatch);
}

} // namespace

// CustomizeWindowHint with the listed hints gives a title bar with system menu, minimize and
// close, and no maximize button.
TemplatesDialog::TemplatesDialog(SettingsStore &settings, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_applicationFolder(applicationFolder)
{
    setObjectName(QStringLiteral("templatesDialog"));
    setWindowTitle(QStringLiteral("Vorlagen"));
    setFont(QFont(QStringLiteral("Tahoma")));

    pathLabel = new QLabel;
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setFrameShape(QFrame::Panel);
    pathLabel->setFrameShadow(QFrame::Sunken);
    SetTextColour(pathLabel, QColor(128, 0, 128));
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    foundTemplateEditor = new TemplateEditor(QColor(0, 0, 128));
    foundTemplateEditor->setObjectName(QStringLiteral("foundTemplateEditor"));
    notFoundTemplateEditor = new TemplateEditor(QColor(0, 128, 0));
    notFoundTemplateEditor->setObjectName(QStringLiteral("notFoundTemplateEditor"));
    // Only the not-found editor forces both scroll bars to show.
    notFoundTemplateEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notFoundTemplateEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(foundTemplateEditor, QStringLiteral("Found´s"));
    PageControl1->addTab(notFoundTemplateEditor, QStringLiteral("Didn´t Find/Notes"));
    PageControl1->setMinimumSize(Scaled(560), Scaled(420));
    // Switching tabs shows the file of the tab now in front.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TemplatesDialog::PageControl1Change);

    auto *load = new QPushButton(QStringLiteral("Vorlage laden"));
    load->setObjectName(QStringLiteral("loadTemplateButton"));
    connect(load, &QPushButton::clicked, this, &TemplatesDialog::loadTemplate);
    auto *save = new QPushButton(QStringLiteral("Vorlage speichern"));
    save->setObjectName(QStringLiteral("saveTemplatesButton"));
    connect(save, &QPushButton::clicked, this, &TemplatesDialog::saveTemplates);
    // Neither button is auto-default, so Enter goes to OK, the dialog's default button.
    for (QPushButton *button : {load, save})
        button->setAutoDefault(false);

    placeholderList = new PlaceholderList;
    placeholderList->setObjectName(QStringLiteral("placeholderList"));
    placeholderList->addItems(Placeholders());
    QFont navyBold = placeholderList->font();
    navyBold.setBold(true);
    placeholderList->setFont(navyBold);
    SetTextColour(placeholderList, QColor(0, 0, 128));

    // The focus stays in the editor whose selection they change.
    auto flatButton = [](const char *name, const QString &caption, bool italic) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        QFont font(QStringLiteral("Times New Roman"));
        font.setBold(true);
        font.setItalic(italic);
        button->setFont(font);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(Scaled(28), Scaled(28));
        return button;
    };
    auto *bold = flatButton("boldButton", QStringLiteral("B"), false);
    connect(bold, &QToolButton::clicked, this, &TemplatesDialog::makeBold);
    auto *emphasis = flatButton("italicButton", QStringLiteral("I"), true);
    connect(emphasis, &QToolButton::clicked, this, &TemplatesDialog::makeItalic);

    auto *colours = new ColourBox;
    colourBox = colours;
    colourBox->setObjectName(QStringLiteral("colourBox"));
    colourBox->setItemDelegate(new ColourDelegate(colourBox));
    colourBox->setMaxVisibleItems(12);
    for (const Markup::Colour &colour : Markup::Colours())
        colourBox->addItem(SwatchIcon(colour.swatch), colour.name);
    // Colour is applied when the list closes rather than on an index change. Picking the row that
    // is already current applies it again, and changing the row with keys in the closed box
    // applies nothing.
    connect(colours, &ColourBox::closedUp, this, &TemplatesDialog::applyColour);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *markup = new QHBoxLayout;
    markup->addWidget(bold);
    markup->addWidget(emphasis);
    markup->addStretch();
    auto *side = new QVBoxLayout;
    side->addWidget(load);
    side->addWidget(save);
    side->addWidget(placeholderList, 1);
    side->addLayout(markup);
    side->addWidget(colourBox);
    side->addStretch();
    side->addWidget(ok);

    auto *body = new QHBoxLayout;
    body->addWidget(PageControl1, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pathLabel);
    layout->addLayout(body);
    // SetFixedSize sizes the dialog to its layout and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TemplatesDialog::setVisible(bool visible)
{
    // The size is settled only before the first placement, so centring uses the final size.
    if (visible && !m_placed)
        adjustSize();
    PlaceInTheMiddleOnce(this, visible, m_placed);
    QDialog::setVisible(visible);
}

QStringList TemplatesDialog::Load()
{
    QStringList errors;
    QString foundLabel;
    for (TemplateKind kind : {TemplateKind::Found, TemplateKind::NotFound}) {
        const QString stored = m_settings.Text(PathSetting(kind));
        const StartupTemplate loaded = LoadTemplateAtStartup(kind, stored, m_applicationFolder);
        // A failed read leaves that editor empty. The error is collected, and the other kind is
        // still loaded.
        SetEditorText(*EditorOf(kind), loaded.text);
        // The path actually read, possibly the default file, is written back to the settings.
        SetTemplatePath(kind, loaded.path);
        if (!loaded.error.isEmpty())
            errors << loaded.error;
        if (kind == TemplateKind::Found)
            foundLabel = loaded.path == stored ? loaded.path : DefaultTemplateName(kind);
    }
    colourBox->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    // Set after the tab change, since PageControl1Change writes the full settings path and would
    // otherwise replace this label.
    pathLabel->setText(foundLabel);
    return errors;
}

TemplateTexts TemplatesDialog::Templates() const
{
    return {EditorText(*foundTemplateEditor), EditorText(*notFoundTemplateEditor)};
}

QString TemplatesDialog::TemplatePath(TemplateKind kind) const
{
    return m_settings.Text(PathSetting(kind));
}

TemplateKind TemplatesDialog::ActiveKind() const
{
    // Index 1 is the not-found tab; every other index counts as found.
    return PageControl1->currentIndex() == 1 ? TemplateKind::NotFound : TemplateKind::Found;
}

QPlainTextEdit *TemplatesDialog::EditorOf(TemplateKind kind) const
{
    return kind == TemplateKind::Found ? foundTemplateEditor : notFoundTemplateEditor;
}

QPlainTextEdit *TemplatesDialog::ActiveEditor() const
{
    return EditorOf(ActiveKind());
}

void TemplatesDialog::SetTemplatePath(TemplateKind kind, const QString &path)
{
    // Every path change goes straight into the settings, so TemplatePath always reads the latest
    // file. The label changes only when the kind's tab is in front.
    m_settings.SetText(PathSetting(kind), path);
    if (kind == ActiveKind())
        pathLabel->setText(path);
}

void TemplatesDialog::PageControl1Change()
{
    pathLabel->setText(TemplatePath(ActiveKind()));
}

void TemplatesDialog::loadTemplate()
{
    // The dialog proposes the found template's file on either tab.
    const QString proposed = TemplatePath(TemplateKind::Found);
    UserDialogs::FileChoice choice;
    choice.title = QStringLiteral("Vorlage laden");
    choice.folder = proposed.isEmpty() ? QString() : QFileInfo(proposed).absolutePath();
    choice.fileName = proposed;
    choice.filter = TemplateFilter;
    choice.defaultSuffix = QStringLiteral("tmpl");
    const QString path = UserDialogs::ChooseFileToOpen(this, choice);
    // A cancelled dialog, or a path that is not a regular file, does nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const TemplateFileText file = ReadTemplateFile(path);
    if (!file.error.isEmpty()) {
        // The template keeps its text and its file, so that a save cannot write the old
        // text over the file the user wanted to read.
        UserDialogs::Tell(this, UserDialogs::Kind::Error, file.error);
        return;
    }
    // The file goes into the tab in front, whichever file the dialog proposed.
    const TemplateKind kind = ActiveKind();
    SetEditorText(*EditorOf(kind), file.text);
    SetTemplatePath(kind, path);
}

void TemplatesDialog::saveTemplates()
{
    const TemplateKind kind = ActiveKind();
    const QFileInfo current(TemplatePath(kind));
    UserDialogs::FileChoice choice;
    choice.title = QStringLiteral("Vorlage speichern");
    // Never the application folder, whose templates come with the program (installed it is
    // not even writable): a template from there is proposed for the user's own folder.
    const bool shipped = current.filePath().isEmpty() ||
                         QDir::cleanPath(current.absolutePath()) ==
                             QDir::cleanPath(QFileInfo(m_applicationFolder).absoluteFilePath());
    // An empty path also counts as shipped, so the first save proposes the base folder instead of
    // the current directory.
    choice.folder = shipped ? m_settings.ActiveBaseFolder() : current.absolutePath();
    choice.fileName = current.fileName();
    choice.filter = TemplateFilter;
    choice.defaultSuffix = QStringLiteral("tmpl");
    const QString path = UserDialogs::ChooseFileToSave(this, choice);
    if (path.isEmpty())
        return;
    // Written as RTF whatever the chosen file held before.
    const QString error = WriteTemplateFile(path, EditorText(*EditorOf(kind)));
    if (!error.isEmpty()) {
        // The template keeps the file it was read from, which still holds it.
        UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
        return;
    }
    // The template follows the new file only after the write succeeded.
    SetTemplatePath(kind, path);
}

void TemplatesDialog::applyColour()
{
    const int index = colourBox->currentIndex();
    // Focus goes back to the editor first, since the colour list took it.
    ActiveEditor()->setFocus(Qt::OtherFocusReason);
    // Unlike bold and italic, this runs without checking for a selection, so the operation gets an
    // empty string when nothing is selected.
    ApplyToSelection([index](const QString &text) { return Markup::ApplyTemplateColour(text, index); });
}

void TemplatesDialog::makeBold()
{
    if (!ActiveEditor()->textCursor().hasSelection())
        return;
    ApplyToSelection(&Markup::ToggleBold);
}

void TemplatesDialog::makeItalic()
{
    if (!ActiveEditor()->textCursor().hasSelection())
        return;
    ApplyToSelection(&Markup::ToggleEmphasis);
}

void TemplatesDialog::ApplyToSelection(const std::function<QString(const QString &)> &operation)
{
    QPlainTextEdit *editor = ActiveEditor();
    QTextCursor cursor = editor->textCursor();
    const int start = cursor.selectionStart();
    // A selection that ends a line ends with one CR, which the markup operations keep
    // outside the tags.
    QString selected = cursor.selectedText();
    // selectedText marks paragraph breaks with U+2029. Turning them and line separators into CR
    // gives the markup operations the CR line ends the templates use.
    selected.replace(QChar::ParagraphSeparator, u'\r');
    selected.replace(QChar::LineSeparator, u'\r');
    const QString result = operation(selected);
    // True when the selection's only CR is its last character, as in "word\r". The reselection
    // below then stops one character short, so the line break stays unselected.
    const bool lineEndKept = !selected.isEmpty() && selected.indexOf(u'\r') == selected.size() - 1;

    QString inserted = result;
    // CR back to '\n', which insertText turns into new blocks; the edit block makes the
    // replacement one undo step.
    inserted.replace(u'\r', u'\n');
    cursor.beginEditBlock();
    cursor.insertText(inserted);
    cursor.endEditBlock();
    cursor.setPosition(start);
    // Reselects the inserted text from the old start: a result 11 characters long selects 11, or
    // 10 when lineEndKept.
    cursor.setPosition(start + int(result.size()) - (lineEndKept ? 1 : 0), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

#include "templatesdialog.moc"
