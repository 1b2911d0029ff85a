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

QLabel *label(const char *name, const QColor &colour)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

QFont arial(int designedPixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(designedPixels));
    font.setBold(bold);
    return font;
}

} // namespace

void ShowShellError(QWidget *parent, int code)
{
    if (code > 32)
        return;
    UserDialogs::Tell(parent, UserDialogs::Kind::Warning, ShellErrorText(code),
                      QStringLiteral("Fataler Dateifehler !"));
}

InfoDialog::InfoDialog(const SettingsStore &settings, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent), m_makerUrl(settings.Text(Setting::MakerURL)), m_systemMonitor(FindSystemMonitor())
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Information"));
    QFont sans = font();
    sans.setPixelSize(Scaled(13));
    setFont(sans);
    setFixedSize(Scaled(572), Scaled(537));

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    tbAllgemeines = new QWidget;
    tbAllgemeines->setObjectName(QStringLiteral("tbAllgemeines"));
    auto *general = new QVBoxLayout(tbAllgemeines);
    auto *head = new QHBoxLayout;
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgProduct"));
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(Scaled(64), Scaled(64)));
    auto *product = new QLabel(QStringLiteral("Wendrix"));
    product->setObjectName(QStringLiteral("lblProduct"));
    product->setFont(arial(27, true));
    auto *versionRow = new QHBoxLayout;
    lblVersion = label("lblVersion", QColor(128, 0, 0));
    versionRow->addWidget(new QLabel(QStringLiteral("Version:")));
    versionRow->addWidget(lblVersion, 1);
    auto *titles = new QVBoxLayout;
    titles->addWidget(product);
    titles->addLayout(versionRow);
    head->addWidget(picture);
    head->addSpacing(Scaled(12));
    head->addLayout(titles, 1);
    general->addLayout(head);

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlSystem"));
    panel->setAutoFillBackground(true);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(224, 223, 227));
    panel->setPalette(light);
    auto *grid = new QGridLayout(panel);
    lblOS = label("lblOS", QColor(225, 0, 0));
    lblOS->setFont(arial(15));
    lblOS->setWordWrap(true);
    grid->addWidget(lblOS, 0, 0, 1, 2);
    lblMemory = label("lblMemory", QColor(128, 0, 0));
    lblMemoryAvail = label("lblMemoryAvail", QColor(128, 0, 128));
    lblPageMemory = label("lblPageMemory", QColor(0, 0, 160));
    lblPageMemoryAvail = label("lblPageMemoryAvail", QColor(0, 64, 0));
    const std::pair<const char *, QLabel *> rows[] = {
        {"Phys. Windows - Speicher:", lblMemory},
        {"Verfügb. Phys.  Windows - Speicher:", lblMemoryAvail},
        {"Auslagerungsspeicher:", lblPageMemory},
        {"Verfügbarer Auslagerungsspeicher:", lblPageMemoryAvail},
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
    shellExec->setText(QStringLiteral("© Orbel ") + QDate::currentDate().toString(QStringLiteral("yyyy")));
    shellExec->setEnabled(!m_makerUrl.isEmpty());
    connect(shellExec, &QPushButton::clicked, this, &InfoDialog::shellExecClick);
    general->addWidget(shellExec, 0, Qt::AlignLeft);
    PageControl2->addTab(tbAllgemeines, QStringLiteral("Allgemeines"));

    auto *history = new QWidget;
    history->setObjectName(QStringLiteral("tbHistorie"));
    auto *historyLayout = new QVBoxLayout(history);
    rtfHistorie = new QTextEdit;
    rtfHistorie->setObjectName(QStringLiteral("rtfHistorie"));
    rtfHistorie->setReadOnly(true);
    rtfHistorie->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont historyFont = font();
    historyFont.setPixelSize(Scaled(13));
    rtfHistorie->setFont(historyFont);
    rtfHistorie->setTextColor(QColor(0, 0, 191));
    historyLayout->addWidget(rtfHistorie);
    PageControl2->addTab(history, QStringLiteral("Historie"));

    BitBtnSys = new QPushButton(QStringLiteral("&SystemInfo..."));
    BitBtnSys->setObjectName(QStringLiteral("BitBtnSys"));
    BitBtnSys->setEnabled(!m_systemMonitor.isEmpty());
    connect(BitBtnSys, &QPushButton::clicked, this, &InfoDialog::BitBtnSysClick);
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    QFont boldFont = ok->font();
    boldFont.setBold(true);
    ok->setFont(boldFont);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnSys);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl2, 1);
    layout->addLayout(buttons);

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
    BitBtnSys->setEnabled(!program.isEmpty());
}

void InfoDialog::LoadHistory(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) ||
        (bytes = file.read(16 * 1024 * 1024), file.error() != QFile::NoError)) {
        // Start-up goes on without a box; the tab says why it is empty.
        rtfHistorie->setPlainText(CannotReadMessage(path, ReadFailureReason(path, file)));
        return;
    }
    rtfHistorie->setPlainText(Rtf::IsRtf(bytes) ? Rtf::PlainText(bytes) : DecodeTextFile(bytes));
}

void InfoDialog::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void InfoDialog::FormActivate()
{
    QString error;
    const std::optional<MemoryFigures> memory = m_memory(&error);
    if (!memory) {
        UserDialogs::Tell(this, UserDialogs::Kind::Error, error);
        return;
    }
    lblVersion->setText(QStringLiteral(WENDRIX_VERSION));
    PageControl2->setCurrentWidget(tbAllgemeines);
    lblOS->setText(OperatingSystemName(m_system(), true, true, true));
    lblMemory->setText(MemoryText(memory->physicalTotal));
    lblMemoryAvail->setText(MemoryText(memory->physicalAvailable));
    lblPageMemory->setText(MemoryText(memory->swapTotal));
    lblPageMemoryAvail->setText(MemoryText(memory->swapAvailable));
}

void InfoDialog::BitBtnSysClick()
{
    if (!m_systemMonitor.isEmpty())
        QProcess::startDetached(m_systemMonitor, {});
}

void InfoDialog::shellExecClick()
{
    if (!QDesktopServices::openUrl(QUrl(m_makerUrl)))
        ShowShellError(this, NoAssociation);
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("BitBtnOK")))
        ok->setFocus();
}
