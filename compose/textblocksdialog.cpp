/*
 * Builds the header and footer dialog as two sides, each a choice box of block names above an
 * editor, with the texts kept in a list that runs parallel to the box. Load fills both sides from
 * the text-block files and the settings store. Picking a name from the list, or typing it exactly,
 * copies its text into the editor. The editors keep what the user typed while the dialog is
 * hidden, and OK writes only the changed sides back to the settings store.
 */
#include "compose/textblocksdialog.h"

#include "compose/logtexteditor.h"
#include "compose/smilies.h"
#include "settings/settingsstore.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/textcolour.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Any side other than Header maps to the footer's key.
Setting RememberedSetting(TextBlockSide side)
{
    return side == TextBlockSide::Header ? Setting::TextBausteinKopf : Setting::TextBausteinFuss;
}

// The pixel size goes through Scaled, so the editor text follows the display scaling; onHeaderLeft
// later replaces it with a point size for the header editor.
QFont EditorFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(15));
    return font;
}

} // namespace

QStringList TextBlockFoldersFor(const SettingsStore &settings, const QString &applicationFolder)
{
    // The settings are opened here only to learn which file they use.
    const std::unique_ptr<QSettings> store = OpenSettings(settings.Location());
    // The registry has no folder.
    const QFileInfo file(store->fileName());
    // A store without an absolute file name adds an empty entry; QDir on an empty path is the
    // current directory, so that entry repeats the first folder's lookup.
    return TextBlockFolders(file.isAbsolute() ? file.absolutePath() : QString(), applicationFolder);
}

TextBlocksDialog::TextBlocksDialog(SettingsStore &settings, const QStringList &textBlockFolders,
                                     const QString &applicationFolder, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_folders(textBlockFolders)
{
    setObjectName(QStringLiteral("textBlocksDialog"));
    setWindowTitle(QStringLiteral("Textbausteine"));
    setFont(QFont(QStringLiteral("Tahoma")));
    setSizeGripEnabled(true);

    // Builds one group holding an editable choice box and an editor, both drawn in the side's
    // colour. The group owns both widgets, and the editor's parent is the only handle kept back to
    // the group.
    auto makeSide = [](TextBlockSide which, const char *choiceName, const char *editorName,
                       const QString &caption, const QString &colour) {
        Side side;
        side.side = which;
        auto *group = new QGroupBox(caption);
        group->setObjectName(which == TextBlockSide::Header ? QStringLiteral("headerGroup")
                                                            : QStringLiteral("footerGroup"));
        side.choice = new QComboBox(group);
        side.choice->setObjectName(QLatin1String(choiceName));
        side.choice->setEditable(true);
        // The lists stay as the files made them, and typed text chooses only the block of
        // exactly that name: no completion by prefix, no Enter matching without letter case.
        side.choice->setInsertPolicy(QComboBox::NoInsert);
        side.choice->setCompleter(nullptr);
        SetTextColour(side.choice, QColor(colour));
        side.editor = new LogTextEditor(group);
        side.editor->setObjectName(QLatin1String(editorName));
        side.editor->setFont(EditorFont());
        QPalette colours = side.editor->palette();
        colours.setColor(QPalette::Text, QColor(colour));
        side.editor->setPalette(colours);
        side.editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(side.choice);
        layout->addWidget(side.editor, 1);
        return side;
    };
    m_sides[0] = makeSide(TextBlockSide::Header, "headerBlockBox", "headerEditor", QStringLiteral(" Kopf "),
                          QStringLiteral("blue"));
    m_sides[1] = makeSide(TextBlockSide::Footer, "footerBlockBox", "footerEditor", QStringLiteral(" Fuß "),
                          QStringLiteral("green"));
    // Only the footer group's caption is coloured; the header group's caption keeps the dialog's
    // default colour.
    auto *footerGroup = static_cast<QGroupBox *>(m_sides[1].editor->parentWidget());
    SetTextColour(footerGroup, QColor(0, 128, 0));

    for (Side &side : m_sides) {
        QComboBox *choice = side.choice;
        // The lambdas capture side by reference into the member array m_sides, so the reference
        // stays valid for as long as the dialog exists.
        connect(choice, &QComboBox::activated, this, [this, &side](int index) { Choose(side, index); });
        // Typing a block's name chooses it, as picking it from the list does.
        connect(choice->lineEdit(), &QLineEdit::textEdited, this, [this, &side](const QString &text) {
            const int index = side.choice->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                Choose(side, index);
        });
        // This filter is what lets eventFilter swallow Enter; the destructor removes it again.
        choice->lineEdit()->installEventFilter(this);
    }
    // Only the header editor reacts when it is left; the footer editor has no such handler.
    connect(m_sides[0].editor, &LogTextEditor::left, this, &TextBlocksDialog::onHeaderLeft);

    auto *smilies = new QToolButton;
    smilies->setObjectName(QStringLiteral("smiliesButton"));
    // The button's picture is the image file for log type 0, taken from the application folder.
    smilies->setIcon(QIcon(ImagePath(applicationFolder, LogTypeImageFile(0))));
    smilies->setIconSize(QSize(Scaled(20), Scaled(20)));
    smilies->setToolTip(QStringLiteral("Smilies"));
    smilies->setAutoRaise(true);
    connect(smilies, &QToolButton::clicked, this, &TextBlocksDialog::smiliesRequested);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &TextBlocksDialog::applyAndClose);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &TextBlocksDialog::cancelChanges);
    // Enter in an editor breaks the line; it never closes the dialog.
    for (QPushButton *button : {ok, cancel})
        button->setAutoDefault(false);

    auto *groups = new QVBoxLayout;
    groups->addWidget(m_sides[0].editor->parentWidget(), 1);
    groups->addWidget(footerGroup, 1);
    auto *smilieColumn = new QVBoxLayout;
    smilieColumn->addWidget(smilies);
    smilieColumn->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(smilieColumn);
    body->addLayout(groups, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(Scaled(560), Scaled(420));
}

QStringList TextBlocksDialog::Load()
{
    QStringList messages;
    // Each editor gets the remembered text before the list is rebuilt. The box and the texts are
    // cleared together, so they stay parallel when Load runs again.
    for (Side &side : m_sides) {
        const QString remembered = m_settings.Text(RememberedSetting(side.side));
        side.editor->SetText(remembered);
        const TextBlocks loaded = LoadTextBlocks(side.side, remembered, m_folders);
        side.choice->clear();
        side.texts.clear();
        for (const TextBlock &block : loaded.blocks) {
            side.choice->addItem(block.name);
            side.texts << block.text;
        }
        // Index 0 is "letzter Eintrag", whose text is the remembered one, so the box matches what
        // the editor already shows.
        side.choice->setCurrentIndex(0);
        if (!loaded.error.isEmpty())
            messages << loaded.error;
    }
    return messages;
}

QString TextBlocksDialog::CurrentHeader() const
{
    return m_sides[0].editor->Text();
}

QString TextBlocksDialog::CurrentFooter() const
{
    return m_sides[1].editor->Text();
}

void TextBlocksDialog::Choose(Side &side, int index)
{
    // The check against texts covers -1 from an emptied box and any index past the end of the
    // list.
    if (index < 0 || index >= side.texts.size())
        return;
    side.editor->SetText(side.texts[index]);
}

TextBlocksDialog::~TextBlocksDialog()
{
    // Its children go after this object: a focus moved among them must not reach it.
    for (Side &side : m_sides) {
        // Every connection from the editor, the box and its line edit to this dialog is cut, so
        // signals raised while the children are destroyed call nothing here.
        disconnect(side.editor, nullptr, this, nullptr);
        disconnect(side.choice, nullptr, this, nullptr);
        disconnect(side.choice->lineEdit(), nullptr, this, nullptr);
        side.choice->lineEdit()->removeEventFilter(this);
    }
}

bool TextBlocksDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a choice box would pick a block without regard to letter case; typing has
    // chosen what it names exactly already.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == m_sides[0].choice->lineEdit() || watched == m_sides[1].choice->lineEdit()))
            return true;
    }
    // The key is consumed only for the two line edits; every other event and object goes on to the
    // base filter.
    return QDialog::eventFilter(watched, event);
}

void TextBlocksDialog::onHeaderLeft()
{
    // After the header editor is left, its font becomes 10 points, replacing the scaled pixel
    // size, and the cursor returns to the start so the beginning of the text shows.
    LogTextEditor *editor = m_sides[0].editor;
    QFont font = editor->font();
    font.setPointSize(10);
    editor->setFont(font);
    editor->moveCursor(QTextCursor::Start);
}

void TextBlocksDialog::applyAndClose()
{
    // The dialog hides first; then only the sides whose editor reports changes are saved and their
    // flag is cleared, so a second OK without edits writes nothing.
    hide();
    for (Side &side : m_sides) {
        if (!side.editor->IsChanged())
            continue;
        m_settings.SetText(RememberedSetting(side.side), side.editor->Text());
        side.editor->ClearChanged();
    }
}

void TextBlocksDialog::cancelChanges()
{
    // The edits stay in the editors, marked as changed, for a later "OK".
    hide();
}

void TextBlocksDialog::setVisible(bool visible)
{
    // m_placed records that the centring has been done, and the placement runs before the base
    // class shows the window.
    PlaceInTheMiddleOnce(this, visible, m_placed);
    QDialog::setVisible(visible);
}
