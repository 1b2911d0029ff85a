/*
 * Modal settings dialog: a tree of four nodes selects one of four group-box pages in a stacked
 * widget. Most controls write to the SettingsStore as soon as they are clicked or their field is
 * left; OK only accepts. The event filter and hideEvent pass focus loss to LeaveField, which calls
 * the handler of that field, and every showEvent reloads the tick boxes from the store. The
 * password arrives asynchronously from PasswordKeeper, so its field stays read-only until it is
 * known. The time page only shows the home zone and site offset worked out from the system's zone
 * table; its controls are disabled.
 */
#include "shell/settingsdialog.h"

#include "settings/passwordkeeper.h"
#include "settings/settingsstore.h"
#include "shell/filenamelabel.h"
#include "shell/inputrules.h"
#include "shell/logtypeicons.h"
#include "support/folderchooser.h"
#include "support/wholenumber.h"
#include "timezones/homezone.h"
#include "timezones/localtime.h"
#include "timezones/timezonetable.h"
#include "ui/focuscolour.h"
#include "ui/fonts.h"
#include "ui/scaling.h"
#include "ui/userdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

const QColor HoverBlue(0, 0, 255);
const QColor HoverTypeRed(192, 0, 48);

// Sets every text role in the active and in the disabled group, so a disabled widget, such as the
// cipher label when the password is not in the file, keeps the colour.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Disabled, QPalette::Text, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A label that stands for a tick box: it lights up under the mouse and, when clicked,
// clicks its box. Away from the mouse it shows the box's state in its own colour.
class BoxLabel final : public QLabel
{
public:
    // ticked is the colour while the box is checked, with none the label is black away from the
    // mouse; clicksBox false makes the label only show the state without toggling the box.
    BoxLabel(const QString &text, QCheckBox *box, const QColor &hover, std::optional<QColor> ticked,
             bool clicksBox)
        : QLabel(text), m_box(box), m_hover(hover), m_ticked(ticked), m_clicksBox(clicksBox)
    {
        ShowState();
    }

    // The label does not watch its box: after each programmatic setChecked or click the dialog
    // calls this itself.
    void ShowState() { setTextColour(this, m_ticked && m_box->isChecked() ? *m_ticked : QColor(Qt::black)); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QLabel::enterEvent(event);
        setTextColour(this, m_hover);
    }
    void leaveEvent(QEvent *event) override
    {
        QLabel::leaveEvent(event);
        ShowState();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Only a left-button release inside the label counts, so dragging off it cancels; click()
        // emits clicked, so the dialog's handlers run as for the box itself.
        if (m_clicksBox && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QCheckBox *m_box;
    QColor m_hover;
    std::optional<QColor> m_ticked;
    bool m_clicksBox;
};

// A picture that clicks its box, as the type rows' icons do.
class BoxPicture final : public QLabel
{
public:
    explicit BoxPicture(QCheckBox *box) : m_box(box) {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Same rule as BoxLabel, but the picture has no hover colour.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QCheckBox *m_box;
};

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit *field(const char *name, const QColor &colour)
{
    // Bold text in the given colour, with the shared editor focus colour.
    auto *edit = named(new QLineEdit, name);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    setTextColour(edit, colour);
    ShowFocusColour(edit, EditorFocusColour);
    return edit;
}

QCheckBox *box(const char *name)
{
    return named(new QCheckBox, name);
}

// A whole number within 32 bits, an optional sign and digits; nothing else.
QString offsetText(int minutes)
{
    // The sign comes from minutes and the rest from its magnitude: -330 gives "-05:30", 60 gives
    // "+01:00".
    const int size = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(size / 60, 2, 10, QLatin1Char('0'))
        .arg(size % 60, 2, 10, QLatin1Char('0'));
}

// Indexed by log type, in the same order as TypeRows and LogTypeIcon.
constexpr std::array<Setting, LogTypeCount> TypeSwitches = {
    Setting::bFound,      Setting::bDNF,        Setting::bWriteNote, Setting::bNeedsArch,
    Setting::bNeedsMaint, Setting::bWillAttend, Setting::bAttended,  Setting::bWebcam,
};

struct TypeRow
{
    const char *box;
    const char *label;
    const char *caption;
};

const std::array<TypeRow, LogTypeCount> TypeRows = {{
    {"foundBox", "foundLabel", "Gefunden (Found it)"},
    {"dnfBox", "dnfLabel", "Nicht gefunden (Didn't find it)"},
    {"writeNoteBox", "writeNoteLabel", "Eine Note schreiben (Write Note)"},
    {"needsArchivedBox", "needsArchivedLabel", "Sollte archiviert werden (Needs Archieved)"},
    {"needsMaintenanceBox", "needsMaintenanceLabel", "Benötigt Reparatur (Needs Maintenance)"},
    {"willAttendBox", "willAttendLabel", "Will teilnehmen (Will Attend)"},
    {"attendedBox", "attendedLabel", "Teilgenommen (Attended)"},
    {"webcamBox", "webcamLabel", "Webcam-Photo gemacht (Webcam-Photo taken)"},
}};

// Row 0 and row 1 of the folders page; xTmpGCPfad stores the chosen row plus one.
constexpr std::array<Setting, 2> FolderSettings = {Setting::TmpGCPfad, Setting::TmpGCPfad2};

} // namespace

// The clock gives the current time for the zone table and the summer-time label.
SettingsDialog::SettingsDialog(SettingsStore &settings, PasswordKeeper &password, QWidget *parent,
                                     std::function<QDateTime()> clock)
    : QDialog(parent), m_settings(settings), m_password(password), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setFont(Tahoma(15));
    setModal(true);
    resize(Scaled(671), Scaled(607));

    TreeView1 = named(new QTreeWidget, "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setMinimumWidth(Scaled(129));
    // Added in the order of the pages below, so a node's index is its page's index, which
    // TreeView1Change relies on.
    for (const char *node : {"Allgemein", "Anzeigen", "Zeitzone", "Ordner"})
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(node))));

    m_pages = named(new QStackedWidget, "pages");
    m_pages->addWidget(CreateGeneralPage());
    m_pages->addWidget(CreateTypesPage());
    m_pages->addWidget(CreateTimePage());
    m_pages->addWidget(CreateFoldersPage());

    auto *splitter = named(new QSplitter, "Splitter1");
    splitter->setHandleWidth(Scaled(7));
    splitter->addWidget(TreeView1);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(1, 1);
    // 671 - 129 - 7 = 535: the dialog width less the tree and the handle.
    splitter->setSizes({Scaled(129), Scaled(671 - 129 - 7)});

    auto *ok = named(new QPushButton(QStringLiteral("OK")), "infoOkButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Set before the connection, so TreeView1Change does not run for it; the stack already shows
    // its first page.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { TreeView1Change(node); });

    // Creation: opacities, time zones, folders, user name and password.
    opacityActiveEdit->setText(QString::number(m_settings.Integer(Setting::W_SmilieAlphaBlend_Active)));
    opacityInactiveEdit->setText(QString::number(m_settings.Integer(Setting::W_SmilieAlphaBlend_DeActive)));
    WorkOutSiteOffset();
    for (int row = 0; row < 2; ++row)
        m_folderLabels[row]->SetFilename(m_settings.Text(FolderSettings[row]));
    // 1 selects the first folder; any other value selects the second.
    m_folderButtons[m_settings.Integer(Setting::xTmpGCPfad) == 1 ? 0 : 1]->setChecked(true);
    userNameEdit->setText(m_settings.Text(Setting::Nickname));
    // Left empty; LoadPassword fills it once the keeper knows the password.
    passwordEdit->clear();
    LoadPassword();
}

SettingsDialog::~SettingsDialog() = default;

QWidget *SettingsDialog::CreateGeneralPage()
{
    generalGroup = named(new QGroupBox(QStringLiteral(" Allgemein ")), "generalGroup");
    auto *page = new QVBoxLayout(generalGroup);

    auto *online = named(new QGroupBox(QStringLiteral(" Online ")), "onlineGroup");
    auto *onlineRow = new QHBoxLayout(online);
    searchUpdatesBox = box("searchUpdatesBox");
    searchUpdatesLabel = named(new BoxLabel(QStringLiteral("Beim Start nach Updates suchen"), searchUpdatesBox,
                                         HoverBlue, QColor(176, 0, 88), true),
                            "searchUpdatesLabel");
    onlineRow->addWidget(searchUpdatesBox);
    onlineRow->addWidget(searchUpdatesLabel, 1);
    connect(searchUpdatesBox, &QCheckBox::clicked, this, &SettingsDialog::onSearchUpdatesClicked);

    QString site = QUrl(m_settings.Text(Setting::SiteURL)).host();
    if (site.startsWith(QLatin1String("www.")))
        site.remove(0, 4);
    auto *account = named(new QGroupBox(QStringLiteral(" Account ") + site), "accountGroup");
    auto *grid = new QGridLayout(account);
    userNameEdit = field("userNameEdit", QColor(0, 128, 0));
    passwordEdit = field("passwordEdit", QColor(255, 0, 0));
    // One "*" per character, as the program always showed it.
    passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    showPasswordBox = box("showPasswordBox");
    showPasswordLabel = named(
        new BoxLabel(QStringLiteral("Passwort sichtbar"), showPasswordBox, HoverBlue, QColor(0, 128, 0), true),
        "showPasswordLabel");
    encryptPasswordBox = box("encryptPasswordBox");
    // false: a click on this label does not toggle the cipher box.
    encryptPasswordLabel = named(new BoxLabel(QStringLiteral("Verschlüsselt speichern"), encryptPasswordBox, HoverBlue,
                                     QColor(225, 0, 0), false),
                        "encryptPasswordLabel");
    grid->addWidget(new QLabel(QStringLiteral("Username :")), 0, 0);
    grid->addWidget(userNameEdit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Passwort :")), 1, 0);
    grid->addWidget(passwordEdit, 1, 1, 1, 2);
    auto *visibleRow = new QHBoxLayout;
    visibleRow->addWidget(showPasswordBox);
    visibleRow->addWidget(showPasswordLabel, 1);
    grid->addLayout(visibleRow, 2, 1);
    auto *cipherRow = new QHBoxLayout;
    cipherRow->addWidget(encryptPasswordBox);
    cipherRow->addWidget(encryptPasswordLabel, 1);
    grid->addLayout(cipherRow, 3, 1);
    passwordPlaceLabel = named(new QLabel, "passwordPlaceLabel");
    passwordPlaceLabel->setWordWrap(true);
    grid->addWidget(passwordPlaceLabel, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    connect(showPasswordBox, &QCheckBox::clicked, this, &SettingsDialog::onShowPasswordClicked);
    connect(encryptPasswordBox, &QCheckBox::clicked, this, &SettingsDialog::onEncryptPasswordClicked);

    auto *alpha = named(new QGroupBox(QStringLiteral(" AlphaBlend - Smilies-Fenster ")), "opacityGroup");
    auto *alphaGrid = new QGridLayout(alpha);
    opacityActiveEdit = field("opacityActiveEdit", QColor(255, 128, 64));
    opacityInactiveEdit = field("opacityInactiveEdit", QColor(255, 128, 0));
    for (QLineEdit *edit : {opacityActiveEdit, opacityInactiveEdit})
        edit->setMaximumWidth(Scaled(80));
    alphaGrid->addWidget(new QLabel(QStringLiteral("Aktiv-Wert (0..255) : ")), 0, 0);
    alphaGrid->addWidget(opacityActiveEdit, 0, 1);
    alphaGrid->addWidget(new QLabel(QStringLiteral("InAktiv-Wert (0..255) : ")), 1, 0);
    alphaGrid->addWidget(opacityInactiveEdit, 1, 1);
    alphaGrid->setColumnStretch(2, 1);

    // Focus leaving one of these four fields stores it through LeaveField; focus entering an
    // opacity field reloads it.
    for (QLineEdit *edit : {userNameEdit, passwordEdit, opacityActiveEdit, opacityInactiveEdit})
        edit->installEventFilter(this);

    page->addWidget(online);
    page->addWidget(account);
    page->addWidget(alpha);
    page->addStretch(1);
    return generalGroup;
}

QWidget *SettingsDialog::CreateTypesPage()
{
    displayGroup = named(new QGroupBox(QStringLiteral(" Anzeigen ")), "displayGroup");
    auto *page = new QVBoxLayout(displayGroup);
    auto *types = named(new QGroupBox(QStringLiteral(" Typen  ")), "typesGroup");
    auto *grid = new QGridLayout(types);
    for (int i = 0; i < LogTypeCount; ++i) {
        QCheckBox *typeBox = box(TypeRows[i].box);
        auto *picture = new BoxPicture(typeBox);
        // "foundBox" becomes "foundPicture".
        picture->setObjectName(
            QString::fromLatin1(TypeRows[i].box).replace(QLatin1String("Box"), QLatin1String("Picture")));
        picture->setPixmap(LogTypeIcon(i).pixmap(Scaled(16), Scaled(16)));
        auto *label = named(
            new BoxLabel(QString::fromUtf8(TypeRows[i].caption), typeBox, HoverTypeRed, std::nullopt, true),
            TypeRows[i].label);
        grid->addWidget(typeBox, i, 0);
        grid->addWidget(picture, i, 1);
        grid->addWidget(label, i, 2);
        // i is copied into the lambda, so each box reports its own log type.
        connect(typeBox, &QCheckBox::clicked, this, [this, i] { onTypeBoxClicked(i); });
        m_typeBoxes[i] = typeBox;
    }
    grid->setColumnStretch(2, 1);
    page->addWidget(types);

    // Stored like the type switches: read when the next import comes, nothing else to update.
    m_skipExportedBox = box("skipExportedBox");
    auto *skipExportedLabel =
        named(new BoxLabel(QStringLiteral("Schon exportierte Besuche beim Import nicht markieren"), m_skipExportedBox,
                           HoverTypeRed, std::nullopt, true),
              "skipExportedLabel");
    skipExportedLabel->setToolTip(QStringLiteral("Besuche, deren Log schon für geocaching.com exportiert wurde, "
                                                 "kommen beim Import ohne Haken; ein Haken von Hand gilt."));
    auto *skipExportedRow = new QHBoxLayout;
    skipExportedRow->addWidget(m_skipExportedBox);
    skipExportedRow->addWidget(skipExportedLabel, 1);
    page->addLayout(skipExportedRow);
    connect(m_skipExportedBox, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.SetOn(Setting::bExportierteAuslassen, on); });
    page->addStretch(1);
    return displayGroup;
}

QWidget *SettingsDialog::CreateTimePage()
{
    timeGroup = named(new QGroupBox(QStringLiteral(" Zeit - Einstellungen ")), "timeGroup");
    auto *page = new QVBoxLayout(timeGroup);

    // The page shows what the corrections use; nothing on it can be chosen.
    auto *display = named(new QGroupBox(QStringLiteral(" Zeitanzeige im Listenfeld ")), "timeDisplayGroup");
    auto *displayRows = new QVBoxLayout(display);
    auto *local = named(new QRadioButton(QStringLiteral(" Lokale Zeit")), "localTimeRadio");
    auto *zulu = named(new QRadioButton(QStringLiteral(" Greenwich Mean Time (Zulu-Zeit)")), "utcTimeRadio");
    local->setChecked(true);
    displayRows->addWidget(local);
    displayRows->addWidget(zulu);

    auto *localZone = named(new QGroupBox(QStringLiteral(" Zeitzone - Lokal")), "localZoneGroup");
    auto *localRows = new QVBoxLayout(localZone);
    auto *activate = named(new QCheckBox(QStringLiteral(" aktivieren")), "otherZoneSwitch");
    activate->setChecked(true);
    localZoneBox = named(new QComboBox, "localZoneBox");
    setTextColour(localZoneBox, QColor(255, 0, 0));
    summerTimeLabel = named(new QLabel, "summerTimeLabel");
    QFont bold = summerTimeLabel->font();
    bold.setBold(true);
    summerTimeLabel->setFont(bold);
    setTextColour(summerTimeLabel, QColor(0, 128, 0));
    utcOffsetLabel = named(new QLabel, "utcOffsetLabel");
    localRows->addWidget(activate);
    localRows->addWidget(localZoneBox);
    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(summerTimeLabel);
    stateRow->addStretch(1);
    stateRow->addWidget(utcOffsetLabel);
    localRows->addLayout(stateRow);

    auto *other = named(new QCheckBox(QStringLiteral(" aktuelle Zeitzone anders")), "otherZoneBox");
    auto *currentZone = named(new QGroupBox(QStringLiteral(" Zeitzone - aktuell")), "currentZoneGroup");
    auto *currentRows = new QVBoxLayout(currentZone);
    currentZoneBox = named(new QComboBox, "currentZoneBox");
    currentRows->addWidget(currentZoneBox);

    // All six stay disabled: the page only displays what WorkOutSiteOffset found.
    for (QWidget *control : std::initializer_list<QWidget *>{local, zulu, activate, localZoneBox, other,
                                                             currentZoneBox})
        control->setEnabled(false);

    page->addWidget(display);
    page->addWidget(localZone);
    page->addWidget(other);
    page->addWidget(currentZone);
    page->addStretch(1);
    return timeGroup;
}

QWidget *SettingsDialog::CreateFoldersPage()
{
    foldersGroup = named(new QGroupBox(QStringLiteral(" Ordner / Pfade")), "foldersGroup");
    auto *page = new QVBoxLayout(foldersGroup);
    auto *folders =
        named(new QGroupBox(QStringLiteral(" Basisordner für GC-Fieldnotes-Dateien ")), "baseFolderGroup");
    auto *grid = new QGridLayout(folders);
    auto *group = new QButtonGroup(this);
    const char *buttonNames[] = {"firstFolderRadio", "secondFolderRadio"};
    const char *labelNames[] = {"fnLabelGC", "fnLabelGC2"};
    const char *chooserNames[] = {"firstFolderButton", "secondFolderButton"};
    for (int row = 0; row < 2; ++row) {
        // Numbered, so that the choice has a name beside its dot.
        m_folderButtons[row] = named(new QRadioButton(QString::number(row + 1)), buttonNames[row]);
        // Ids 0 and 1, the row numbers used by the handlers.
        group->addButton(m_folderButtons[row], row);
        m_folderLabels[row] = named(new FileNameLabel, labelNames[row]);
        m_folderLabels[row]->setFont(Tahoma(17, true));
        setTextColour(m_folderLabels[row], QColor(128, 0, 128));
        // Its own width in the grid, so that the button stands beside the path, not on it.
        m_folderLabels[row]->setFixedWidth(Scaled(368));
        m_folderLabels[row]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        auto *chooser = named(new QPushButton(QStringLiteral("...")), chooserNames[row]);
        chooser->setMaximumWidth(Scaled(40));
        grid->addWidget(m_folderButtons[row], row, 0);
        grid->addWidget(m_folderLabels[row], row, 1);
        grid->addWidget(chooser, row, 2);
        connect(m_folderButtons[row], &QRadioButton::clicked, this, [this, row] { onBaseFolderChosen(row); });
        connect(chooser, &QPushButton::clicked, this, [this, row] { chooseBaseFolder(row); });
    }
    // The empty fourth column takes the extra width, so the fixed-width labels keep their size.
    grid->setColumnStretch(3, 1);
    page->addWidget(folders);
    page->addStretch(1);
    return foldersGroup;
}

void SettingsDialog::WorkOutSiteOffset()
{
    const QDateTime now = m_clock();
    // Both boxes list the same zone names and start with nothing selected.
    RegTZ = SystemZoneTable(now);
    const QStringList names = ZoneNamesForDisplay(*RegTZ);
    localZoneBox->addItems(names);
    currentZoneBox->addItems(names);
    localZoneBox->setCurrentIndex(-1);
    currentZoneBox->setCurrentIndex(-1);

    const ::HomeZone home = WorkOutHomeZone(*RegTZ, LocalTime::userZone(), now);
    // With no matching display entry the boxes stay blank, but the zone and the offset are still
    // applied.
    if (home.shownIndex >= 0) {
        const int item =
            localZoneBox->findText((*RegTZ)[home.shownIndex].DisplayName(), Qt::MatchExactly);
        localZoneBox->setCurrentIndex(item);
        currentZoneBox->setCurrentIndex(item);
    }
    m_homeZone = home.zone;
    m_siteOffset = home.siteOffset;
    // The worked-out home zone becomes the user zone used by the rest of the program, each time a
    // dialog is built.
    LocalTime::setUserZone(m_homeZone);
    // A site offset of 120 minutes shows "UTC+02:00".
    utcOffsetLabel->setText(QStringLiteral("UTC") + offsetText(m_siteOffset));
}

void SettingsDialog::LoadPassword()
{
    bool cipher = false;
    // Only the flag is used: whether the stored password is enciphered.
    m_settings.LoadPassword(&cipher);
    if (cipher) {
        encryptPasswordBox->setChecked(true);
        // The member was built as a BoxLabel, so the cast holds; ShowState is needed because
        // setChecked does not reach the label.
        static_cast<BoxLabel *>(encryptPasswordLabel)->ShowState();
    }
    // Until the keyring has answered there is nothing to change: an empty field left as it is
    // must not read as "no password".
    passwordEdit->setReadOnly(!m_password.IsKnown());
    passwordEdit->setPlaceholderText(
        m_password.IsKnown() ? QString() : QStringLiteral("wird aus dem Schlüsselbund gelesen …"));
    ShowPasswordPlace();
    // Connected once, since LoadPassword runs only from the constructor.
    connect(&m_password, &PasswordKeeper::placeChanged, this, &SettingsDialog::ShowPasswordPlace);
    connect(&m_password, &PasswordKeeper::storeFailed, this, [this](const QString &error) {
        // Failures while the dialog is hidden are not shown here.
        if (isVisible())
            UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
    });
    m_password.WhenKnown(this, [this](const QString &password) {
        passwordEdit->setReadOnly(false);
        passwordEdit->setPlaceholderText(QString());
        // Typed before (the keyring's answer came after another): the typed text stands.
        if (passwordEdit->isModified())
            return;
        m_sitePassword = password;
        // A programmatic setText leaves isModified false, so leaving the field unchanged stores
        // nothing.
        passwordEdit->setText(password);
    });
}

void SettingsDialog::ShowPasswordPlace()
{
    passwordPlaceLabel->setText(m_password.WhereLine());
    // The keyring keeps it enciphered; the box is about the settings file only, and about a
    // password that is known.
    const bool inFile = m_password.Where() == PasswordKeeper::Place::SettingsFile;
    // Enabled only while the password is stored in the settings file.
    encryptPasswordBox->setEnabled(inFile);
    encryptPasswordLabel->setEnabled(inFile);
}

void SettingsDialog::FormActivate()
{
    // Reloaded on every show, so changes made elsewhere while the dialog was hidden appear.
    searchUpdatesBox->setChecked(m_settings.IsOn(Setting::UpdateSuchen));
    static_cast<BoxLabel *>(searchUpdatesLabel)->ShowState();
    // Summer or normal time of the user zone at the clock's current time.
    summerTimeLabel->setText(DaylightTimeNow(LocalTime::userZone(), m_clock()) ? QStringLiteral("Sommerzeit")
                                                                       : QStringLiteral("Normalzeit"));
    for (int i = 0; i < LogTypeCount; ++i)
        m_typeBoxes[i]->setChecked(m_settings.IsOn(TypeSwitches[i]));
    m_skipExportedBox->setChecked(m_settings.IsOn(Setting::bExportierteAuslassen));
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void SettingsDialog::hideEvent(QHideEvent *event)
{
    // Closed by Escape or the close box, the field being typed in is left all the same.
    if (QWidget *focused = focusWidget())
        LeaveField(focused);
    QDialog::hideEvent(event);
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A focus coming from another window leaves the field's text as it is; only focus moved within
    // the window reloads the stored value.
    if (event->type() == QEvent::FocusIn && (watched == opacityActiveEdit || watched == opacityInactiveEdit)) {
        // Back from another window or a menu, the field keeps what was typed in it.
        if (FocusMovedWithinWindow(event))
            onOpacityEntered(static_cast<QLineEdit *>(watched));
    } else if (event->type() == QEvent::FocusOut) {
        // The dialog closing is caught when it hides.
        if (FocusMovedWithinWindow(event) && isVisible())
            LeaveField(watched);
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::LeaveField(QObject *field)
{
    if (field == userNameEdit)
        onUserNameLeft();
    else if (field == passwordEdit)
        onPasswordLeft();
    else if (field == opacityActiveEdit || field == opacityInactiveEdit)
        onOpacityLeft(static_cast<QLineEdit *>(field));
}

void SettingsDialog::TreeView1Change(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The node's index selects the page, whose title becomes the node's text between spaces:
    // "Ordner" replaces " Ordner / Pfade" with " Ordner ".
    const int page = TreeView1->indexOfTopLevelItem(node);
    if (page < 0)
        return;
    // Each Create function returns its page's QGroupBox, so the cast holds.
    auto *box = static_cast<QGroupBox *>(m_pages->widget(page));
    box->setTitle(u' ' + node->text(0) + u' ');
    m_pages->setCurrentIndex(page);
}

void SettingsDialog::onSearchUpdatesClicked()
{
    m_settings.SetOn(Setting::UpdateSuchen, searchUpdatesBox->isChecked());
    static_cast<BoxLabel *>(searchUpdatesLabel)->ShowState();
}

void SettingsDialog::onUserNameLeft()
{
    const QString nickname = userNameEdit->text();
    // An empty name is not stored; the old one stays in the store.
    if (nickname.isEmpty())
        return;
    // Compared before storing, since the store changes Text(Nickname).
    const bool renamed = nickname != m_settings.Text(Setting::Nickname);
    const QString error = m_settings.StoreUserName(nickname);
    if (!error.isEmpty())
        UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
    // The keeper learns of the new name even when storing it reported an error.
    if (renamed)
        m_password.UserNameChanged();
}

void SettingsDialog::onPasswordLeft()
{
    // Only what the user changed: passing through the field stores nothing.
    if (passwordEdit->isModified())
        StorePassword();
}

void SettingsDialog::StorePassword()
{
    m_sitePassword = passwordEdit->text();
    // Cleared so that leaving the field again without typing stores nothing more.
    passwordEdit->setModified(false);
    // Stored plain or enciphered as the GCPWCipher setting says.
    m_password.Store(m_sitePassword, m_settings.IsOn(Setting::GCPWCipher));
}

void SettingsDialog::onEncryptPasswordClicked()
{
    m_settings.SetOn(Setting::GCPWCipher, encryptPasswordBox->isChecked());
    static_cast<BoxLabel *>(encryptPasswordLabel)->ShowState();
    // Stored anew in the form the box asks for.
    if (m_password.IsKnown())
        StorePassword();
}

void SettingsDialog::onShowPasswordClicked()
{
    passwordEdit->setEchoMode(showPasswordBox->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
    static_cast<BoxLabel *>(showPasswordLabel)->ShowState();
}

void SettingsDialog::onOpacityEntered(QLineEdit *field)
{
    const Setting setting =
        field == opacityActiveEdit ? Setting::W_SmilieAlphaBlend_Active : Setting::W_SmilieAlphaBlend_DeActive;
    // Shows the stored value on entry, replacing whatever text the field had.
    field->setText(QString::number(m_settings.Integer(setting)));
}

void SettingsDialog::onOpacityLeft(QLineEdit *field)
{
    const Setting setting =
        field == opacityActiveEdit ? Setting::W_SmilieAlphaBlend_Active : Setting::W_SmilieAlphaBlend_DeActive;
    const QString typed = field->text();
    // Text that WholeNumber rejects is refused; the field is reset and the user told why.
    const std::optional<int> value = WholeNumber(typed);
    if (!value) {
        // The field shows the value that stays, not the text that was refused.
        field->setText(QString::number(m_settings.Integer(setting)));
        UserDialogs::Tell(this, UserDialogs::Kind::Error, NotAnIntegerMessage(typed));
        return;
    }
    // Clamped to the range the label shows: 300 is stored as 255 and -5 as 0, and the field then
    // shows the stored value.
    m_settings.SetInteger(setting, std::clamp(*value, 0, 255));
    field->setText(QString::number(m_settings.Integer(setting)));
}

void SettingsDialog::onTypeBoxClicked(int logType)
{
    m_settings.SetOn(TypeSwitches[logType], m_typeBoxes[logType]->isChecked());
    // The window gets the new filter built from all type switches.
    emit typeFilterChanged(m_settings.GetTypeFilter());
}

void SettingsDialog::onBaseFolderChosen(int row)
{
    // Row 0 is stored as 1, row 1 as 2.
    m_settings.SetInteger(Setting::xTmpGCPfad, row + 1);
    m_folderButtons[row]->setChecked(true);
}

void SettingsDialog::chooseBaseFolder(int row)
{
    QString folder = m_settings.Text(FolderSettings[row]);
    // folder starts as the stored path and is read back afterwards; an empty result counts as no
    // choice.
    SelectFolder(QString(), QStringLiteral("Desktop"), folder, true, false, true, this);
    if (!folder.isEmpty()) {
        m_settings.SetText(FolderSettings[row], folder);
        m_folderLabels[row]->SetFilename(folder);
    } else {
        // With no choice the path the label shows is stored again.
        m_settings.SetText(FolderSettings[row], m_folderLabels[row]->Filename());
    }
    // The row is selected as base folder whether or not a new folder was picked.
    onBaseFolderChosen(row);
}
