/*
 * A frameless modal panel that compares the program's version with the server's and downloads the
 * update file. FormActivate runs on every show: it places the panel at the main window's lower
 * right and fills the labels and buttons from the last check, held in m_version. Either button
 * leads to startDownload, which fetches into a private folder through DownloadUpdater and checks
 * the file against the server's SHA-256. The file is then started through m_start or copied to a
 * folder the user chose. m_transfer holds the running reply: it disables the buttons and lets
 * reject abort the download.
 */
#include "update/updatedialog.h"

#include "support/fileerrors.h"
#include "support/folderchooser.h"
#include "support/privatefolder.h"
#include "support/savefile.h"
#include "ui/fonts.h"
#include "ui/userdialogs.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using UserDialogs::Kind;

// The folders can be replaced through SetFolders before the dialog is shown; m_start by default
// asks the desktop to open the file and returns whether that succeeded.
UpdateDialog::UpdateDialog(const QString &updateServer, const QString &ownVersion, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint), m_mainWindow(mainWindow),
      m_server(updateServer), m_ownVersion(ownVersion), m_updatesFolder(UpdateDownloadFolder()),
      m_desktopFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)),
      m_start([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("updateDialog"));
    setModal(true);
    setFixedSize(Scaled(334), Scaled(162));
    QFont font = Tahoma(13);
    setFont(font);
    // Purple text on the panel itself, not in the message boxes the dialog shows.
    QPalette purple = palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));

    auto *panel = new QFrame;
    panel->setPalette(purple);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    lbllocalVersion = new QLabel;
    lbllocalVersion->setObjectName(QStringLiteral("lbllocalVersion"));
    lbllocalVersion->setStyleSheet(QStringLiteral("color: rgb(225, 0, 0);"));
    versionLabel = new QLabel;
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    auto *exit = new QToolButton;
    exit->setObjectName(QStringLiteral("paletteCloseButton"));
    exit->setText(QStringLiteral("X"));
    exit->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    exit->setAutoRaise(true);
    // The X button closes through reject, so it also aborts a running download.
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    updateCloseButton = new QPushButton(QStringLiteral("Update"));
    updateCloseButton->setObjectName(QStringLiteral("updateCloseButton"));
    downloadButton = new QPushButton(QStringLiteral("Download"));
    downloadButton->setObjectName(QStringLiteral("downloadButton"));
    // Red only while it can be pressed: a disabled button must look disabled.
    downloadButton->setStyleSheet(QStringLiteral("QPushButton:enabled { color: red; }"));
    // Both buttons share startDownload; the sender decides whether the file is started or only
    // saved.
    connect(updateCloseButton, &QPushButton::clicked, this, [this] { startDownload(updateCloseButton); });
    connect(downloadButton, &QPushButton::clicked, this, [this] { startDownload(downloadButton); });

    auto *layout = new QVBoxLayout(panel);
    auto *top = new QHBoxLayout;
    top->addWidget(lbllocalVersion, 1);
    top->addWidget(exit, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addWidget(versionLabel);
    layout->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(updateCloseButton);
    buttons->addStretch();
    buttons->addWidget(downloadButton);
    layout->addLayout(buttons);
}

void UpdateDialog::SetFolders(const QString &updates, const QString &desktop)
{
    m_updatesFolder = updates;
    m_desktopFolder = desktop;
}

void UpdateDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void UpdateDialog::FormActivate()
{
    // The main window may have moved since the last time.
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        // 10 pixels inside the main window's lower right corner; e.g. a 800 by 600 frame at 0,0
        // and a 267 by 130 dialog give 523,460.
        move(main.left() + main.width() - width() - 10, main.top() + main.height() - height() - 10);
    }
    lbllocalVersion->setText(QStringLiteral("Programmversion: ") + m_ownVersion);
    const ResultDisplay shown = UpdaterDialogDisplay(m_version.result, m_version.file.serverVersion);
    versionLabel->setText(shown.text);
    // The colour is written as six hex digits padded with zeros; e.g. 255 gives "color: #0000ff;".
    versionLabel->setStyleSheet(QStringLiteral("color: #%1;").arg(shown.rgb, 6, 16, QLatin1Char('0')));
    EnableButtons();
    ProgressBar1->reset();
}

void UpdateDialog::EnableButtons()
{
    // Without a version from the server there is nothing to fetch: the address would name
    // no file, or no server at all.
    const bool known = IsUpdateServer(m_server) &&
                       (m_version.result == CheckResult::Greater || m_version.result == CheckResult::Same ||
                        m_version.result == CheckResult::Smaller);
    const bool idle = m_transfer == nullptr;
    // Update only for a greater server version; Download also for the same or an older one.
    updateCloseButton->setEnabled(idle && known && m_version.result == CheckResult::Greater);
    downloadButton->setEnabled(idle && known);
    downloadButton->setToolTip(known ? QString()
                                   : QStringLiteral("Die Version auf dem Server ist nicht bekannt."));
}

void UpdateDialog::reject()
{
    // m_cancelled is set before the abort, so DownloadUpdater treats the end as a cancel and shows
    // no error.
    if (m_transfer) {
        m_cancelled = true;
        m_transfer->abort();
    }
    QDialog::reject();
}

bool UpdateDialog::DownloadUpdater(const QString &address, const QString &target)
{
    // The manager lives on this frame; the call waits in a local event loop until the reply
    // finishes.
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    // Always from the network, never a cached copy; a transfer that gets no data for 60 seconds is
    // aborted.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = network.get(request);
    m_transfer = reply;
    m_cancelled = false;
    // Set from the progress lambda below while the local loop runs, then read after it.
    bool tooLarge = false;
    EnableButtons();
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, &tooLarge](qint64 received, qint64 total) {
                // Held in memory until it is whole: a server that sends without end is cut off.
                if (received > UpdaterSizeLimit || total > UpdaterSizeLimit) {
                    tooLarge = true;
                    reply->abort();
                    return;
                }
                if (total > 0) {
                    // Clamped to int for the progress bar; an unknown total of -1 leaves the bar
                    // untouched.
                    ProgressBar1->setMaximum(int(std::min<qint64>(total, INT_MAX)));
                    ProgressBar1->setValue(int(std::min<qint64>(received, INT_MAX)));
                }
            });
    QEventLoop wait;
    connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, so the loop is entered only
    // while it runs.
    if (reply->isRunning())
        wait.exec();
    m_transfer = nullptr;
    // No error and status exactly 200; any other status gives no bytes.
    const bool complete = !m_cancelled && reply->error() == QNetworkReply::NoError &&
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    const QByteArray bytes = complete ? reply->readAll() : QByteArray();
    // The address the reply ended at is kept for VerificationRefusal to compare with the source of
    // the version information.
    m_updaterSource = reply->url();
    EnableButtons();
    // A cancel is checked before the size, so the user's own abort shows no message.
    if (m_cancelled) {
        ProgressBar1->reset();
        return false;
    }
    if (tooLarge) {
        ProgressBar1->reset();
        UserDialogs::Tell(this, Kind::Error,
                          QStringLiteral("Die Datei unter %1 ist größer als %2 MB; sie wurde nicht geladen.")
                              .arg(address)
                              .arg(UpdaterSizeLimit / (1024 * 1024)));
        return false;
    }
    // An error page or half a program is never kept as the update.
    if (!complete || !WriteFileReplacingLinks(target, bytes).isEmpty()) {
        // Also reached when WriteFileReplacingLinks returns a non-empty reason; an empty one means
        // the file was written.
        UserDialogs::Tell(this, Kind::Error, QStringLiteral("Fehler beim Download von URL: %1").arg(address));
        return false;
    }
    return true;
}

QString UpdateDialog::VerificationRefusal(const QString &fetched) const
{
    // A program from the network is kept or started only when it is the one the server
    // names, and only when no one on the way can have changed both.
    if (const QString refusal = UpdaterStartRefusal(m_version.source, m_updaterSource); !refusal.isEmpty())
        return refusal;
    if (m_version.file.sha256.isEmpty())
        return QStringLiteral("Der Server nennt keine Prüfsumme für das Update.");
    // A file that cannot be opened or read counts as a checksum mismatch; the result is empty only
    // when every check passes.
    QFile file(fetched);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file) || digest.result() != m_version.file.sha256)
        return QStringLiteral("Die Prüfsumme der Datei stimmt nicht mit der des Servers überein.");
    return QString();
}

void UpdateDialog::startDownload(QPushButton *sender)
{
    // Ignored while a transfer runs or without a valid update server.
    if (m_transfer || !IsUpdateServer(m_server))
        return;
    const bool install = sender == updateCloseButton;
    const QString name = UpdaterFileName(m_version.file.serverVersion);
    const QString address = UpdaterAddress(m_server, m_version.file.serverVersion);
    QString chosenFolder;
    if (!install) {
        // Without a desktop folder the home folder stands in; Cancel keeps it.
        const QString preselected = m_desktopFolder.isEmpty() ? QDir::homePath() : m_desktopFolder;
        chosenFolder = preselected;
        if (!SelectFolder(QStringLiteral("Bitte wählen Sie einen Zielordner aus: "),
                          QStringLiteral("Desktop"), chosenFolder, true, false, true, this))
            chosenFolder = preselected;
    }
    // Fetched first where no one else can change it, and checked there, before it is
    // started or put where the user wants it. Never a fixed name in a folder that others
    // may write to.
    QString error;
    // An empty path means PrivateFolder failed, with its reason in error.
    const QString folder = PrivateFolder(m_updatesFolder, &error);
    if (folder.isEmpty()) {
        UserDialogs::Tell(this, Kind::Error, error);
        return;
    }
    const QString fetched = folder + u'/' + name;
    if (!DownloadUpdater(address, fetched))
        return;
    QString refusal = VerificationRefusal(fetched);
    // For Download, the checked bytes are copied to the chosen folder; the private copy is removed
    // only after that succeeded, and otherwise it stays.
    if (refusal.isEmpty() && !install) {
        QFile file(fetched);
        const QString target = QDir(chosenFolder).filePath(name);
        // A checked file that cannot be reopened reports ReadFailureReason instead of a write
        // error.
        QString reason = file.open(QIODevice::ReadOnly) ? WriteFileReplacingLinks(target, file.readAll())
                                                        : ReadFailureReason(fetched, file);
        if (!reason.isEmpty()) {
            UserDialogs::Tell(this, Kind::Error, CannotCreateMessage(target, reason));
            return;
        }
        QFile::remove(fetched);
    }
    // Left in place: the installer reads it after this returns.
    if (refusal.isEmpty() && install && !m_start(fetched))
        refusal = QStringLiteral("Für die Datei ist kein Programm zum Installieren eingerichtet.");
    // On a refusal the file stays in the private folder and its path is shown; "\r" breaks the
    // lines of the message.
    if (!refusal.isEmpty()) {
        UserDialogs::Tell(this, Kind::Warning,
                          QStringLiteral("Das Update wurde nicht %1.\r%2\rDie Datei liegt unter \"%3\".")
                              .arg(install ? QStringLiteral("gestartet") : QStringLiteral("gespeichert"),
                                   refusal, QDir::toNativeSeparators(fetched)));
        return;
    }
    // Closed only after the file was started or saved; every failure keeps the dialog open.
    accept();
}
