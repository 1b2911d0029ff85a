#include "shell/editorpanel.h"

#include "records/fieldnoteslist.h"
#include "records/logtypes.h"
#include "shell/inputrules.h"
#include "shell/logtypebox.h"
#include "shell/logtypeicons.h"
#include "support/wholenumber.h"
#include "ui/focuscolour.h"
#include "ui/fonts.h"
#include "ui/textcolour.h"
#include "ui/userdialogs.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <limits>
#include <optional>

namespace {

QLineEdit *editField(const char *name, int designedWidth)
{
    QLineEdit *field = EntryField(name);
    field->setFixedWidth(Scaled(designedWidth));
    field->setFont(Tahoma(15));
    return field;
}

QLabel *label(const QString &text)
{
    auto *l = new QLabel(text);
    l->setFont(Tahoma(15));
    return l;
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

EditorPanel::EditorPanel(FieldNotesList &list, QWidget *parent) : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("editorFrame"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(Scaled(4));

    m_codeLabel = label(QStringLiteral("GCNummer:"));
    m_codeLabel->setObjectName(QStringLiteral("cacheCodeLabel"));
    cacheCodeEdit = editField("cacheCodeEdit", 127);
    auto *plus = button("addButton", QStringLiteral("GC+"));
    auto *minus = button("removeButton", QStringLiteral("GC-"));
    for (QPushButton *b : {plus, minus})
        b->setFont(Tahoma(15));
    plus->setToolTip(QStringLiteral("Einen Cache von Hand zur Liste hinzufügen"));
    minus->setToolTip(QStringLiteral("Den gewählten Eintrag aus der Liste entfernen"));
    connect(plus, &QPushButton::clicked, this, &EditorPanel::addRequested);
    connect(minus, &QPushButton::clicked, this, &EditorPanel::removeRequested);
    grid->addWidget(m_codeLabel, 0, 0);
    grid->addWidget(cacheCodeEdit, 0, 1);
    auto *plusMinus = new QHBoxLayout;
    plusMinus->addWidget(plus);
    plusMinus->addWidget(minus);
    grid->addLayout(plusMinus, 0, 2, 1, 3);

    dateEdit = editField("dateEdit", 127);
    m_smilies = new QToolButton;
    m_smilies->setObjectName(QStringLiteral("smiliesButton"));
    m_smilies->setIcon(LogTypeIcon(int(LogType::FoundIt)));
    m_smilies->setToolTip(QStringLiteral("Smilies"));
    connect(m_smilies, &QToolButton::clicked, this, &EditorPanel::smiliesRequested);
    grid->addWidget(label(QStringLiteral("Datum:")), 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(m_smilies, 1, 2);

    timeEdit = editField("timeEdit", 127);
    localTimeLabel = label(QStringLiteral("Ortszeit"));
    localTimeLabel->setObjectName(QStringLiteral("localTimeLabel"));
    SetTextColour(localTimeLabel, QColor(252, 78, 117));
    grid->addWidget(label(QStringLiteral("Zeit:")), 2, 0);
    grid->addWidget(timeEdit, 2, 1);
    grid->addWidget(localTimeLabel, 2, 2, 1, 3);

    logTypeBox = new LogTypeBox;
    logTypeBox->setFixedWidth(Scaled(236));
    logTypeBox->setFont(Tahoma(15));
    ShowFocusColour(logTypeBox, FieldFocusColour);
    connect(logTypeBox, &LogTypeBox::popupClosed, this, &EditorPanel::applyTypeChoice);
    grid->addWidget(label(QStringLiteral("Typ:")), 3, 0);
    grid->addWidget(logTypeBox, 3, 1, 1, 4);

    runningNumberEdit = new QLineEdit;
    runningNumberEdit->setObjectName(QStringLiteral("runningNumberEdit"));
    runningNumberEdit->setFixedWidth(Scaled(97));
    runningNumberEdit->setAlignment(Qt::AlignRight);
    runningNumberEdit->setFont(Tahoma(15, true));
    QPalette red = runningNumberEdit->palette();
    red.setColor(QPalette::Text, Qt::red);
    runningNumberEdit->setPalette(red);
    ShowFocusColour(runningNumberEdit, FieldFocusColour);
    // Typing a number is a change of the batch, which the working file keeps.
    connect(runningNumberEdit, &QLineEdit::textEdited, this, [this] { m_list.SetRunningNumberModified(); });
    auto *dash = label(QStringLiteral("-"));
    dash->setFont(Tahoma(15, true));
    dash->setContentsMargins(Scaled(6), 0, Scaled(6), 0);
    endNumberLabel = label(QString());
    endNumberLabel->setObjectName(QStringLiteral("endNumberLabel"));
    endNumberLabel->setFont(Tahoma(15, true));
    SetTextColour(endNumberLabel, QColor(0, 128, 0));
    // Room for six digits and a gap before the button: a growing number moves nothing.
    endNumberLabel->setFixedWidth(
        QFontMetrics(endNumberLabel->font()).horizontalAdvance(QStringLiteral("0000000")));
    updateCloseButton = button("updateCloseButton", QStringLiteral("Update | Close"));
    updateCloseButton->setFont(Tahoma(15));
    updateCloseButton->setToolTip(
        QStringLiteral("Die laufende Nummer um die gezählten Funde weiterzählen und die Liste schließen"));
    connect(updateCloseButton, &QPushButton::clicked, this, &EditorPanel::updateCloseRequested);
    grid->addWidget(label(QStringLiteral("Nummer:")), 4, 0);
    grid->addWidget(runningNumberEdit, 4, 1);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(dash);
    numbers->addWidget(endNumberLabel);
    numbers->addStretch();
    numbers->addWidget(updateCloseButton);
    grid->addLayout(numbers, 4, 2, 1, 3);

    for (QWidget *field :
         std::initializer_list<QWidget *>{cacheCodeEdit, dateEdit, timeEdit, runningNumberEdit, logTypeBox})
        field->installEventFilter(this);

    setTabOrder(cacheCodeEdit, dateEdit);
    setTabOrder(dateEdit, timeEdit);
    setTabOrder(timeEdit, m_smilies);
    setTabOrder(m_smilies, runningNumberEdit);
    setTabOrder(runningNumberEdit, updateCloseButton);
    setTabOrder(updateCloseButton, logTypeBox);
    Clear();
}

EditorPanel::~EditorPanel()
{
    // Going away takes the focus from a field: no leave rule may run on a half-gone panel.
    for (QWidget *field :
         std::initializer_list<QWidget *>{cacheCodeEdit, dateEdit, timeEdit, runningNumberEdit, logTypeBox})
        field->removeEventFilter(this);
}

void EditorPanel::ShowEntry(int row)
{
    if (row < 0 || row >= m_list.Count()) {
        Clear();
        return;
    }
    m_row = row;
    const FieldNote &entry = m_list.Entry(row);
    cacheCodeEdit->setText(entry.cacheCode());
    dateEdit->setText(entry.localDate());
    timeEdit->setText(entry.localTime());
    // Where the device's log file gave the time, it says so, as the list does.
    const QString timeSource = m_list.index(row, FieldNotesList::ColTime).data(Qt::ToolTipRole).toString();
    for (QWidget *widget : std::initializer_list<QWidget *>{dateEdit, timeEdit, localTimeLabel})
        widget->setToolTip(timeSource);
    logTypeBox->ShowType(entry.logType());
    Enable();
    // A field that has the focus compares with what it shows now, not with the last entry.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        m_remembered = field->text();
}

void EditorPanel::Clear()
{
    m_row = -1;
    for (QLineEdit *field : {cacheCodeEdit, dateEdit, timeEdit}) {
        field->clear();
        field->setToolTip(QString());
        field->setEnabled(false);
    }
    localTimeLabel->setToolTip(QString());
    logTypeBox->ShowType(QString());
    logTypeBox->setEnabled(false);
    updateCloseButton->setEnabled(false);
}

void EditorPanel::Enable()
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{cacheCodeEdit, dateEdit, timeEdit, logTypeBox, updateCloseButton})
        widget->setEnabled(true);
}

void EditorPanel::ShowEndNumber(int endNumber)
{
    runningNumberEdit->setText(QString::number(m_list.RunningNumber()));
    endNumberLabel->setText(QString::number(endNumber));
}

void EditorPanel::CommitEdits()
{
    // The field the window's focus is in now, if it is one of the panel's: the panel's own
    // focusWidget() still names the last field after the focus has gone elsewhere, and
    // its leave rule has run then already.
    auto *field = qobject_cast<QLineEdit *>(window()->focusWidget());
    if (!field || !isAncestorOf(field))
        return;
    // A refused text stays to be checked again when the field is left next.
    if (leaveField(field))
        m_remembered = field->text();
}

bool EditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field && FocusMovedWithinWindow(event)) {
            if (field == runningNumberEdit)
                enterRunningNumber();
            m_remembered = field->text();
        }
        break;
    case QEvent::FocusOut:
        if (field && FocusMovedWithinWindow(event)) {
            // The program moving the focus on (to the list, after a command) is no new
            // attempt of the user's; Tab, Enter and a click are.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_leftByUser = reason != Qt::OtherFocusReason;
            leaveField(field);
            m_leftByUser = false;
        }
        break;
    case QEvent::KeyPress: {
        if (!field)
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape && field == runningNumberEdit) {
            field->setText(m_remembered);
            focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool EditorPanel::leaveField(QLineEdit *field)
{
    if (field == cacheCodeEdit)
        leaveCode();
    else if (field == dateEdit)
        return leaveDate();
    else if (field == timeEdit)
        return leaveTime();
    else if (field == runningNumberEdit)
        leaveRunningNumber();
    return true;
}

void EditorPanel::leaveCode()
{
    cacheCodeEdit->setText(cacheCodeEdit->text().toUpper());
    m_remembered = m_remembered.toUpper();
    if (cacheCodeEdit->text() == m_remembered || m_row < 0)
        return;
    FieldNote &entry = m_list.Entry(m_row);
    entry.setCacheCode(cacheCodeEdit->text());
    // What the entry holds: the commas a field cannot keep are gone.
    cacheCodeEdit->setText(entry.cacheCode());
    m_list.EntryChanged(m_row);
    setModified();
}

bool EditorPanel::leaveDate()
{
    // Compared with what the entry holds: a refused text left again is checked again.
    if (m_row < 0 || dateEdit->text() == m_list.Entry(m_row).localDate())
        return true;
    // Only a day of the calendar: any other text would go into the upload as it stands
    // and read as another time once the file is reopened.
    const std::optional<QString> date = CompleteNewNoteDate(dateEdit->text());
    if (!date) {
        refuse(UserDialogs::Kind::Warning, QStringLiteral("Kein Datum / Falsches Datumsformat !!!"),
               dateEdit);
        return false;
    }
    FieldNote &entry = m_list.Entry(m_row);
    entry.setLocalDate(*date);
    dateEdit->setText(entry.localDate());
    m_list.EntryChanged(m_row);
    setModified();
    return true;
}

bool EditorPanel::leaveTime()
{
    if (m_row < 0 || timeEdit->text() == m_list.Entry(m_row).localTime())
        return true;
    const QString time = CompleteTime(timeEdit->text());
    FieldNote &entry = m_list.Entry(m_row);
    if (!entry.setLocalTime(time)) {
        refuse(UserDialogs::Kind::Error, QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(time), timeEdit);
        return false;
    }
    timeEdit->setText(entry.localTime());
    m_list.EntryChanged(m_row);
    setModified();
    return true;
}

void EditorPanel::refuse(UserDialogs::Kind kind, const QString &message, QLineEdit *field)
{
    // Told again only when the user tries again: a command takes the field over, maybe
    // twice, and moves the focus on, and the text was told already.
    if (!m_leftByUser && field->text() == m_refused)
        return;
    m_refused = field->text();
    // The typed text stays for correction, and the entry as it was. The focus comes back
    // once the move away from the field is over, not in the middle of it.
    UserDialogs::Tell(this, kind, message);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

void EditorPanel::enterRunningNumber()
{
    const std::optional<int> end = WholeNumber(endNumberLabel->text());
    const std::optional<int> running = WholeNumber(runningNumberEdit->text());
    if (!running) {
        UserDialogs::Tell(this, UserDialogs::Kind::Error, NotAnIntegerMessage(runningNumberEdit->text()));
        return;
    }
    m_numberDifference = end.value_or(*running) - *running;
}

void EditorPanel::leaveRunningNumber()
{
    if (runningNumberEdit->text() == m_remembered)
        return;
    if (runningNumberEdit->text().isEmpty())
        runningNumberEdit->setText(QStringLiteral("0"));
    const std::optional<int> number = WholeNumber(runningNumberEdit->text());
    if (!number) {
        UserDialogs::Tell(this, UserDialogs::Kind::Error, NotAnIntegerMessage(runningNumberEdit->text()));
        return;
    }
    m_list.SetRunningNumber(*number);
    m_list.SetCountedFinds(m_numberDifference);
    endNumberLabel->setText(QString::number(qint64(*number) + m_numberDifference));
}

void EditorPanel::applyTypeChoice()
{
    if (m_row < 0)
        return;
    // The box shows "Write Note" for a device's "Write note": opening and closing it, or
    // picking the type it already has, leaves the entry's own text alone.
    const QString chosen = logTypeBox->ChosenType();
    const QString typ = m_list.Entry(m_row).logType();
    if (chosen == typ || (LogTypeIndex(chosen) != NoLogType && LogTypeIndex(chosen) == LogTypeIndex(typ)))
        return;
    m_list.ChangeType(m_row, chosen);
    focusNextChild();
    emit previewRequested();
}

void EditorPanel::setModified()
{
    m_list.SetModified(true);
}
