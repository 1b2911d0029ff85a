/*
 * Builds the three editors for one entry of a FieldNotesList and keeps them in step with it.
 * ShowEntry loads a row and enables the editors. The notes go into the entry on every user change,
 * while header and footer go back only through writeBack, when their editor is left or CommitEdits
 * runs; every user change also marks the list modified. StartSpelling either reuses a checker
 * another instance still holds through a process-wide weak pointer or reads the dictionary on a
 * worker thread that a timer polls. ApplySpellChecker then gives each editor its own highlighter,
 * and the context menus offer spelling, edit commands and colours.
 */
#include "shell/noteseditors.h"

#include "compose/logtexteditor.h"
#include "compose/markup.h"
#include "compose/spellhighlighter.h"
#include "compose/spelling.h"
#include "records/fieldnoteslist.h"
#include "ui/fonts.h"
#include "ui/userdialogs.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QIcon swatch(const QColor &colour)
{
    // A 12 by 12 pixel picture filled with the colour; drawRect(0, 0, 11, 11) with a one-pixel pen
    // covers pixels 0 to 11, so the gray frame lies on the outermost pixels.
    QPixmap picture(12, 12);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 11, 11);
    return QIcon(picture);
}

// One checker for all editors while any of them lives.
std::weak_ptr<SpellChecker> &sharedSpellChecker()
{
    // The weak pointer does not keep the checker alive: once no instance holds it, lock() yields
    // null and the next StartSpelling reads the dictionary again.
    static std::weak_ptr<SpellChecker> shared;
    return shared;
}

} // namespace

NotesEditors::NotesEditors(FieldNotesList &list, QWidget *parent) : QGroupBox(parent), m_list(list)
{
    setObjectName(QStringLiteral("editorsGroup"));
    auto *layout = new QVBoxLayout(this);
    // Builds one captioned subgroup with its editor and adds it to the outer layout with the given
    // stretch; an invalid colour leaves the palette's default text colour.
    auto editor = [layout](const char *name, const QString &caption, int stretch, const QColor &colour) {
        auto *group = new QGroupBox(caption);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(Scaled(4), Scaled(2), Scaled(4), Scaled(4));
        auto *edit = new LogTextEditor;
        edit->setObjectName(QLatin1String(name));
        if (colour.isValid()) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, colour);
            edit->setPalette(palette);
        }
        // Heights by the stretch alone, so the notes keep the larger share at any size.
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        // With the Ignored vertical policy this minimum is the only floor: two text lines plus the
        // frame and the document margin on both sides.
        edit->setMinimumHeight(2 * edit->fontMetrics().lineSpacing() + 2 * edit->frameWidth() +
                               int(2 * edit->document()->documentMargin()));
        groupLayout->addWidget(edit);
        layout->addWidget(group, stretch);
        return edit;
    };
    // Stretches 1, 2 and 1 give the notes half of the height.
    headerEditor = editor("headerEditor", QStringLiteral(" Kopf "), 1, Qt::blue);
    notesEditor = editor("notesEditor", QStringLiteral(" Individuelle Notes: "), 2, QColor());
    footerEditor = editor("footerEditor", QStringLiteral(" Fuß "), 1, Qt::darkGreen);
    for (LogTextEditor *edit : {headerEditor, footerEditor}) {
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // No menu of their own: only the spelling of a misspelt word.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint &position) { showSpellingMenu(edit, position); });
    }

    for (LogTextEditor *edit : {headerEditor, notesEditor, footerEditor}) {
        connect(edit, &LogTextEditor::changedByUser, this, [this] { m_list.SetModified(true); });
        // For the notes editor writeBack writes nothing and emits previewRequested; its text is
        // already in the entry.
        connect(edit, &LogTextEditor::left, this, [this, edit] { writeBack(edit); });
    }
    connect(notesEditor, &LogTextEditor::changedByUser, this, [this] {
        // Skipped while no row is shown; ShowEntry(-1) also disables the editor, so a SetText
        // there does not write an empty text into an entry.
        if (m_row < 0 || !notesEditor->isEnabled())
            return;
        m_list.Entry(m_row).setNotes(notesEditor->Text());
        // EntryChanged lets the list refresh the row's display after the notes changed.
        m_list.EntryChanged(m_row);
    });
    notesEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(notesEditor, &QWidget::customContextMenuRequested, this, &NotesEditors::showColourMenu);
    // Starts empty and disabled until the window picks a row.
    ShowEntry(-1);
}

void NotesEditors::StartSpelling()
{
    // Returns at once when a checker is applied or a reading has begun; the shared_future stays
    // valid after get(), so a second reading never starts.
    if (m_spelling || m_reading.valid())
        return;
    if (std::shared_ptr<SpellChecker> shared = sharedSpellChecker().lock())
        ApplySpellChecker(std::move(shared));
    else
        ReadDictionaryAside();
}

void NotesEditors::ReadDictionaryAside()
{
    // Reading the dictionary takes longer than drawing the whole window: it is read on
    // another thread, and the editors mark misspelt words from when it is there.
    const QString folder = SpellChecker::SystemDictionaryFolder();
    const QString personalList = SpellChecker::DefaultPersonalListPath();
    // The paths are read on the GUI thread and copied into the worker, which only builds the
    // checker.
    m_reading = std::async(std::launch::async, [folder, personalList] {
                    // At the lowest priority: on a machine with two cores the window and the
                    // browser engine, which start meanwhile, would otherwise wait for it.
                    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
                    return std::make_shared<SpellChecker>(folder, QStringLiteral("de_DE"), personalList);
                }).share();
    auto *poll = new QTimer(this);
    // Polls every 20 ms with a zero wait, so the GUI thread never blocks on the reading.
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (m_reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        poll->deleteLater();
        std::shared_ptr<SpellChecker> checker = m_reading.get();
        // Published for the other instances even when this one has meanwhile been given another
        // checker.
        sharedSpellChecker() = checker;
        // Unless a checker was chosen meanwhile.
        if (!m_spelling)
            ApplySpellChecker(std::move(checker));
    });
    poll->start(20);
}

NotesEditors::~NotesEditors() = default;

void NotesEditors::UseSpellChecker(std::shared_ptr<SpellChecker> checker)
{
    // Replaces whatever checker is applied; a reading still running then does not override it,
    // because m_spelling is set.
    ApplySpellChecker(std::move(checker));
}

void NotesEditors::ApplySpellChecker(std::shared_ptr<SpellChecker> checker)
{
    // The old highlighters go first: each was built on a reference to the previous checker, which
    // m_spelling may release in the next step.
    qDeleteAll(m_highlighters);
    m_highlighters.clear();
    m_spelling = std::move(checker);
    // A null or unavailable checker is still stored, but no editor gets a highlighter, so no word
    // is marked.
    if (!m_spelling || !m_spelling->IsAvailable())
        return;
    for (LogTextEditor *edit : {headerEditor, notesEditor, footerEditor})
        m_highlighters << new SpellHighlighter(*m_spelling, edit->document());
}

void NotesEditors::showSpellingMenu(LogTextEditor *editor, const QPoint &position)
{
    if (!m_spelling)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuSpelling"));
    // The menu is shown only when AddSpellingActions reports true.
    if (!AddSpellingActions(menu, *editor, *m_spelling, position,
                            [this](const QString &error) { wordAdded(error); }))
        return;
    // The requested position is in viewport coordinates, hence the mapping through the viewport.
    menu.exec(editor->viewport()->mapToGlobal(position));
}

void NotesEditors::wordAdded(const QString &error)
{
    // The word may stand in all three editors.
    for (SpellHighlighter *highlighter : std::as_const(m_highlighters))
        highlighter->rehighlight();
    // An empty error means the word was stored; otherwise the user is told it counts only for this
    // session.
    if (!error.isEmpty())
        UserDialogs::Tell(window(), UserDialogs::Kind::Error,
                          error + QStringLiteral("\rDas Wort gilt bis zum Ende dieser Sitzung als richtig."));
}

void NotesEditors::ShowEntry(int row)
{
    // A row past the end of the list is treated as none.
    m_row = row < m_list.Count() ? row : -1;
    const bool shown = m_row >= 0;
    headerEditor->SetText(shown ? m_list.Entry(m_row).header() : QString());
    notesEditor->SetText(shown ? m_list.Entry(m_row).notes() : QString());
    footerEditor->SetText(shown ? m_list.Entry(m_row).footer() : QString());
    // Disabling also stops the notes handler from writing, since it checks isEnabled.
    for (LogTextEditor *edit : {headerEditor, notesEditor, footerEditor})
        edit->setEnabled(shown);
}

void NotesEditors::CommitEdits()
{
    // The window's focus, not the application's: a file handed over while another program
    // is in front still finds the editor being typed in.
    for (LogTextEditor *edit : {headerEditor, footerEditor}) {
        // Only header and footer: the notes are already in the entry.
        if (window()->focusWidget() == edit)
            writeBack(edit);
    }
}

void NotesEditors::writeBack(LogTextEditor *editor)
{
    // Checked against Count again, since the list may have shrunk after ShowEntry.
    if (m_row < 0 || m_row >= m_list.Count())
        return;
    if (editor == headerEditor)
        m_list.Entry(m_row).setHeader(headerEditor->Text());
    else if (editor == footerEditor)
        m_list.Entry(m_row).setFooter(footerEditor->Text());
    else
        emit previewRequested();
}

void NotesEditors::showColourMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuRTF"));
    // Whatever SetEditActions gave; with an empty list the separator comes first.
    menu.addActions(m_editActions);
    menu.addSeparator();
    // Indexed in parallel with Markup::NotesColours, which bounds the loop, so that list can have
    // at most five entries.
    const char *names[] = {"popmnuBlack", "popmnuRed", "popmnuYellow", "popmnuBlue", "popmnuPurple"};
    const QColor colours[] = {Qt::black, Qt::red, Qt::yellow, Qt::blue, QColor(128, 0, 128)};
    const auto &notesColours = Markup::NotesColours();
    for (size_t i = 0; i < notesColours.size(); ++i) {
        QAction *item = menu.addAction(swatch(colours[i]), notesColours[i].caption);
        item->setObjectName(QLatin1String(names[i]));
        // Copied into the lambda, so each action keeps its own colour.
        const Markup::NotesColour colour = notesColours[i];
        connect(item, &QAction::triggered, this, [this, colour] {
            QTextCursor cursor = notesEditor->textCursor();
            // selectedText marks line breaks with U+2029; they become '\n' before the markup is
            // applied, and insertText replaces the selection.
            const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
            cursor.insertText(Markup::ApplyNotesColour(selected, colour));
            notesEditor->setTextCursor(cursor);
        });
    }
    if (m_spelling)
        AddSpellingActions(menu, *notesEditor, *m_spelling, position,
                           [this](const QString &error) { wordAdded(error); });
    menu.exec(notesEditor->viewport()->mapToGlobal(position));
}
