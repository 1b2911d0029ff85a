/*
 * Builds the fixed-size information dialog with a general tab (version, operating system, memory
 * figures, a button to the maker's site) and a tab holding the text of Historie.txt. The
 * constructor lays out every widget and loads the history once. The system and memory figures come
 * from the callbacks handed to SetSystemFacts and are filled in on each show, so SetSystemFacts
 * has to be called before the dialog is first shown. ShowShellError turns a small result code of
 * "open" into a warning box.
 */
#include "shell/infodialog.h"

#include "compose/rtf.h"
#include "settings/settingsstore.h"
#include "support/fileerrors.h"
#include "support/textdecoding.h"
#include "ui/scaling.h"
#include "ui/userdialogs.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The result of "open" that stands for a failure the system tells no more about: no
// program is associated with the address.
constexpr int NoAssociation = 31;

// The text colour goes through the palette's WindowText role; the label has no parent until a
// layout takes it.
QLabel *label(const char *name, const QColor &colour)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// The style hint lets Qt pick another sans-serif face where Arial is missing; the pixel size is
// the design size passed through Scaled.
QFont arial(int designedPixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(designedPixels));
    font.setBold(bold);
    return font;
}

} // namespace

// Codes above 32 return without a box; NoAssociation (31) passes this test and is shown with the
// text ShellErrorText gives for it.
void ShowShellError(QWidget *parent, int code)
{
    if (code > 32)
        return;
    UserDialogs::Tell(parent, UserDialogs::Kind::Warning, ShellErrorText(code),
                      QStringLiteral("Fataler Dateifehler !"));
}

// The system monitor program is looked up here; SetSystemMonitor can replace it later.
InfoDialog::InfoDialog(const SettingsStore &settings, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent), m_makerUrl(settings.Text(Setting::MakerURL)), m_systemMonitor(FindSystemMonitor())
{
    setObjectName(QStringLiteral("infoDialog"));
    setWindowTitle(QStringLiteral("Information"));
    QFont sans = font();
    sans.setPixelSize(Scaled(13));
    setFont(sans);
    setFixedSize(Scaled(572), Scaled(537));

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    generalTab = new QWidget;
    generalTab->setObjectName(QStringLiteral("generalTab"));
    auto *general = new QVBoxLayout(generalTab);
    auto *head = new QHBoxLayout;
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("productPicture"));
    // Without a window icon the application's style supplies the standard information icon
    // instead.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(Scaled(64), Scaled(64)));
    auto *product = new QLabel(QStringLiteral("Wendrix"));
    product->setObjectName(QStringLiteral("productLabel"));
    product->setFont(arial(27, true));
    auto *versionRow = new QHBoxLayout;
    versionLabel = label("versionLabel", QColor(128, 0, 0));
    versionRow->addWidget(new QLabel(QStringLiteral("Version:")));
    versionRow->addWidget(versionLabel, 1);
    auto *titles = new QVBoxLayout;
    titles->addWidget(product);
    titles->addLayout(versionRow);
    head->addWidget(picture);
    head->addSpacing(Scaled(12));
    head->addLayout(titles, 1);
    general->addLayout(head);

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("systemPanel"));
    panel->setAutoFillBackground(true);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(224, 223, 227));
    panel->setPalette(light);
    auto *grid = new QGridLayout(panel);
    systemLabel = label("systemLabel", QColor(225, 0, 0));
    systemLabel->setFont(arial(15));
    systemLabel->setWordWrap(true);
    grid->addWidget(systemLabel, 0, 0, 1, 2);
    memoryLabel = label("memoryLabel", QColor(128, 0, 0));
    memoryFreeLabel = label("memoryFreeLabel", QColor(128, 0, 128));
    swapLabel = label("swapLabel", QColor(0, 0, 160));
    swapFreeLabel = label("swapFreeLabel", QColor(0, 64, 0));
    // Row 0 belongs to the system label spanning both columns, so these four rows start at 1,
    // caption left and right-aligned figure right.
    const std::pair<const char *, QLabel *> rows[] = {
        {"Phys. Windows - Speicher:", memoryLabel},
        {"Verfügb. Phys.  Windows - Speicher:", memoryFreeLabel},
        {"Auslagerungsspeicher:", swapLabel},
        {"Verfügbarer Auslagerungsspeicher:", swapFreeLabel},
    };
    int row = 1;
    for (const auto &[caption, figure] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(figure, row, 1);
        ++row;
    }
    general->addSpacing(Scaled(16));
    general->addWidget(panel);
    general->addStretch(1);
    shellExec = new QPushButton;
    shellExec->setObjectName(QStringLiteral("shellExec"));
    shellExec->setFlat(true);
    shellExec->setCursor(Qt::PointingHandCursor);
    // The year is the current date's at construction.
    shellExec->setText(QStringLiteral("© Orbel ") + QDate::currentDate().toString(QStringLiteral("yyyy")));
    // An empty MakerURL setting leaves the button disabled, so openMakerSite is never reached with
    // no address.
    shellExec->setEnabled(!m_makerUrl.isEmpty());
    connect(shellExec, &QPushButton::clicked, this, &InfoDialog::openMakerSite);
    general->addWidget(shellExec, 0, Qt::AlignLeft);
    PageControl2->addTab(generalTab, QStringLiteral("Allgemeines"));

    auto *history = new QWidget;
    history->setObjectName(QStringLiteral("historyTab"));
    auto *historyLayout = new QVBoxLayout(history);
    historyText = new QTextEdit;
    historyText->setObjectName(QStringLiteral("historyText"));
    historyText->setReadOnly(true);
    historyText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont historyFont = font();
    historyFont.setPixelSize(Scaled(13));
    historyText->setFont(historyFont);
    historyText->setTextColor(QColor(0, 0, 191));
    historyLayout->addWidget(historyText);
    PageControl2->addTab(history, QStringLiteral("Historie"));

    systemInfoButton = new QPushButton(QStringLiteral("&SystemInfo..."));
    systemInfoButton->setObjectName(QStringLiteral("systemInfoButton"));
    systemInfoButton->setEnabled(!m_systemMonitor.isEmpty());
    connect(systemInfoButton, &QPushButton::clicked, this, &InfoDialog::showSystemInfo);
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("infoOkButton"));
    QFont boldFont = ok->font();
    boldFont.setBold(true);
    ok->setFont(boldFont);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(systemInfoButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl2, 1);
    layout->addLayout(buttons);

    // Loaded once here, not on each show.
    LoadHistory(QDir(applicationFolder).filePath(QStringLiteral("Historie.txt")));
}

void InfoDialog::SetSystemFacts(std::function<OsVersionInfo()> system,
                              std::function<std::optional<MemoryFigures>(QString *)> memory)
{
    m_system = std::move(system);
    m_memory = std::move(memory);
}

void InfoDialog::SetSystemMonitor(const QString &program)
{
    m_systemMonitor = program;
    systemInfoButton->setEnabled(!program.isEmpty());
}

// At most 16 MiB are read. The comma expression stores the bytes first and then checks the file's
// error state, so a failed open and a failed read both end in the same message.
void InfoDialog::LoadHistory(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) ||
        (bytes = file.read(16 * 1024 * 1024), file.error() != QFile::NoError)) {
        // Start-up goes on without a box; the tab says why it is empty.
        historyText->setPlainText(CannotReadMessage(path, ReadFailureReason(path, file)));
        return;
    }
    // RTF is reduced to its plain text; anything else goes through DecodeTextFile.
    historyText->setPlainText(Rtf::IsRtf(bytes) ? Rtf::PlainText(bytes) : DecodeTextFile(bytes));
}

void InfoDialog::showEvent(QShowEvent *event)
{
    // Runs before the base class shows the window, so the labels already hold the current figures
    // when it appears.
    FormActivate();
    QDialog::showEvent(event);
}

void InfoDialog::FormActivate()
{
    QString error;
    // Calls the callback from SetSystemFacts; without one set it cannot be called.
    const std::optional<MemoryFigures> memory = m_memory(&error);
    // When the memory figures fail, the error is shown and every label, the version and system
    // ones included, keeps whatever it held before.
    if (!memory) {
        UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
        return;
    }
    versionLabel->setText(QStringLiteral(WENDRIX_VERSION));
    // Each show starts on the general tab, whichever tab was open when the dialog was last closed.
    PageControl2->setCurrentWidget(generalTab);
    systemLabel->setText(OperatingSystemName(m_system(), true, true, true));
    memoryLabel->setText(MemoryText(memory->physicalTotal));
    memoryFreeLabel->setText(MemoryText(memory->physicalAvailable));
    swapLabel->setText(MemoryText(memory->swapTotal));
    swapFreeLabel->setText(MemoryText(memory->swapAvailable));
}

void InfoDialog::showSystemInfo()
{
    // Started as a separate process with no arguments and not waited for, so it stays open after
    // the dialog closes.
    if (!m_systemMonitor.isEmpty())
        QProcess::startDetached(m_systemMonitor, {});
}

void InfoDialog::openMakerSite()
{
    // When openUrl reports failure, code 31 is passed on; it is not above 32, so the warning box
    // appears.
    if (!QDesktopServices::openUrl(QUrl(m_makerUrl)))
        ShowShellError(this, NoAssociation);
    // Found by its object name; the focus goes back to OK after the site opens and also after the
    // warning.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("infoOkButton")))
        ok->setFocus();
}
