/*
 * Builds a fixed-size modal form for a cache code, date, time and log type, and appends the
 * resulting field note to a list. AddTo binds the list and type filter only while exec runs. An
 * event filter on the three line edits runs leaveField whenever focus moves to another widget of
 * the same window: the code is upper-cased, the time completed, and the date completed or refused.
 * applyAndClose runs the focused field's rule again, then checks code, date and time before
 * appending and ending with Added. Refuse raises m_telling while its message is open, so the focus
 * the message box takes does not run a leave rule a second time.
 */
#include "shell/newfieldnotedialog.h"

#include "records/fieldnoteslist.h"
#include "shell/inputrules.h"
#include "shell/logtypebox.h"
#include "ui/focuscolour.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/textcolour.h"
#include "ui/userdialogs.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// A grey label for the format examples beside the date and time fields.
QLabel *hint(const QString &text)
{
    auto *label = new QLabel(text);
    SetTextColour(label, QColor(128, 128, 128));
    return label;
}

} // namespace

NewFieldNoteDialog::NewFieldNoteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newFieldNoteDialog"));
    setWindowTitle(QStringLiteral("Neuer Cache hinzufügen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(Tahoma(15));

    auto *group = new QGroupBox(QStringLiteral(" Cachedaten "));
    auto *grid = new QGridLayout(group);
    cacheCodeEdit = EntryField("cacheCodeEdit");
    dateEdit = EntryField("dateEdit");
    timeEdit = EntryField("timeEdit");
    logTypeBox = new LogTypeBox;
    ShowFocusColour(logTypeBox, FieldFocusColour);
    auto *reset = new QToolButton;
    reset->setObjectName(QStringLiteral("plainButton"));
    reset->setText(QStringLiteral("R"));
    SetTextColour(reset, Qt::red);
    QFont resetFont = Tahoma(20);
    reset->setFont(resetFont);
    // Clicking the button takes no focus, so no field loses focus and no leave rule runs before
    // the fields are emptied.
    reset->setFocusPolicy(Qt::NoFocus);
    connect(reset, &QToolButton::clicked, this, &NewFieldNoteDialog::removeFormatting);

    grid->addWidget(new QLabel(QStringLiteral("GCNummer:")), 0, 0);
    grid->addWidget(cacheCodeEdit, 0, 1);
    grid->addWidget(reset, 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Datum:")), 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(hint(QStringLiteral("(2012-01-01)")), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Zeit:")), 2, 0);
    grid->addWidget(timeEdit, 2, 1);
    grid->addWidget(hint(QStringLiteral("(12:12)")), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Typ:")), 3, 0);
    grid->addWidget(logTypeBox, 3, 1, 1, 2);

    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    SetTextColour(cancel, Qt::red);
    // Only the default button answers Enter, which makes Enter run applyAndClose.
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("Übernehmen"));
    ok->setObjectName(QStringLiteral("okButton"));
    SetTextColour(ok, QColor(0, 128, 0));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &NewFieldNoteDialog::applyAndClose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The scaled design size is kept unless the layout needs more room.
    setFixedSize(QSize(Scaled(415), Scaled(289)).expandedTo(sizeHint()));

    // Only these three edits are watched, which makes the static_cast in eventFilter hold.
    for (QLineEdit *edit : {cacheCodeEdit, dateEdit, timeEdit})
        edit->installEventFilter(this);
}

NewFieldNoteDialog::Result NewFieldNoteDialog::AddTo(FieldNotesList &list, const TypeFilter &filter)
{
    m_list = &list;
    m_filter = filter;
    cacheCodeEdit->setFocus();
    const int result = exec();
    // With the list unbound, applyAndClose does nothing until the next AddTo.
    m_list = nullptr;
    // The Result values equal QDialog's codes, so the exec result converts directly.
    return Result(result);
}

void NewFieldNoteDialog::setVisible(bool visible)
{
    // Like the other dialogs: the middle of the desktop the first time.
    PlaceInTheMiddleOnce(this, visible, m_placed);
    QDialog::setVisible(visible);
}

void NewFieldNoteDialog::removeFormatting()
{
    for (QLineEdit *edit : {cacheCodeEdit, dateEdit, timeEdit})
        edit->clear();
    // Index -1 leaves no log type chosen.
    logTypeBox->setCurrentIndex(-1);
}

bool NewFieldNoteDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The rule runs only when focus stays inside this window, and never while Refuse's message box
    // is open.
    if (event->type() == QEvent::FocusOut && !m_telling && FocusMovedWithinWindow(event))
        leaveField(static_cast<QLineEdit *>(watched));
    return QDialog::eventFilter(watched, event);
}

bool NewFieldNoteDialog::leaveField(QLineEdit *edit)
{
    if (edit == cacheCodeEdit) {
        // For example, "gc12ab" becomes "GC12AB".
        cacheCodeEdit->setText(cacheCodeEdit->text().toUpper());
    } else if (edit == timeEdit) {
        timeEdit->setText(CompleteNewNoteTime(timeEdit->text()));
    } else if (edit == dateEdit) {
        const std::optional<QString> date = CompleteNewNoteDate(dateEdit->text());
        if (!date) {
            Refuse(UserDialogs::Kind::Warning, QStringLiteral("Kein Datum / Falsches Datumsformat !!!"),
                   dateEdit);
            // The text stays as typed; Refuse has already put the focus back into the date field.
            return false;
        }
        dateEdit->setText(*date);
    }
    return true;
}

void NewFieldNoteDialog::Refuse(UserDialogs::Kind kind, const QString &message, QLineEdit *field)
{
    m_telling = true;
    UserDialogs::Tell(this, kind, message);
    m_telling = false;
    // Focus returns after the message is closed, so the refused field can be corrected at once.
    field->setFocus(Qt::OtherFocusReason);
}

void NewFieldNoteDialog::applyAndClose()
{
    // Confirmed with Enter, the field being typed in is formatted as if it had been left.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()); edit && !leaveField(edit))
        return;
    if (!m_list)
        return;
    // Whatever is missing or wrong, the dialog stays with everything typed.
    if (cacheCodeEdit->text().isEmpty()) {
        Refuse(UserDialogs::Kind::Information, QStringLiteral("Cachedaten unvollständig !!!"), cacheCodeEdit);
        return;
    }
    // A date field that was never entered still holds unchecked text, such as an empty string.
    if (!CompleteNewNoteDate(dateEdit->text())) {
        Refuse(UserDialogs::Kind::Warning, QStringLiteral("Kein Datum / Falsches Datumsformat !!!"),
               dateEdit);
        return;
    }
    FieldNote entry;
    // A false result is reported as a bad time, since code and date were checked above.
    if (!entry.fillByHand(cacheCodeEdit->text(), dateEdit->text(), timeEdit->text(), logTypeBox->ChosenType(),
                        m_filter)) {
        Refuse(UserDialogs::Kind::Error,
               QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(timeEdit->text()), timeEdit);
        return;
    }
    m_list->Append(std::move(entry));
    // The fields are not cleared, so the next AddTo starts with this entry's text.
    done(Added);
}
