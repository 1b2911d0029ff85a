#pragma once

#include "update/versioncheck.h"

#include <QDialog>

#include <functional>

class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;

// The updater window: what the version check found, and the update of the server's version
// (its Debian package) fetched into a folder only the user may enter, checked against the
// server's digest, and opened with the desktop's installer ("Update") or saved where the
// user chooses ("Download"). It stands at the main window's bottom-right corner whenever it
// comes up.
class UpdateDialog final : public QDialog
{
    Q_OBJECT

public:
    UpdateDialog(const QString &updateServer, const QString &ownVersion, QWidget *mainWindow);

    void SetCheck(const ServerVersion &version) { m_version = version; }
    // Where "Update" puts the file (made when needed, for the user alone), and the folder
    // "Download" proposes.
    void SetFolders(const QString &updates, const QString &desktop);
    // Starts a fetched update: the desktop's "open", without waiting for it. False when the
    // desktop has no program for the file.
    void SetStarter(std::function<bool(const QString &)> start) { m_start = std::move(start); }

    // Fetches address into target, the progress bar following, the buttons off meanwhile.
    // False, after telling the user, when the transfer failed or the file is larger than
    // UpdaterSizeLimit; false without a word when the user cancelled it. The file is written
    // whole or not at all.
    bool DownloadUpdater(const QString &address, const QString &target);

    // Far above any package of the program, which brings none of its libraries.
    static constexpr qint64 UpdaterSizeLimit = 64 * 1024 * 1024;

public slots:
    // "X" and Escape; a running transfer is cancelled first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startDownload(QPushButton *sender);
    // Empty when the update fetched into the file may be kept and started; else the German reason.
    QString VerificationRefusal(const QString &fetched) const;
    void FormActivate();
    void EnableButtons();

    QWidget *m_mainWindow;
    const QString m_server;
    const QString m_ownVersion;
    ServerVersion m_version;
    QString m_updatesFolder;
    QString m_desktopFolder;
    std::function<bool(const QString &)> m_start;
    QNetworkReply *m_transfer = nullptr; // while one runs
    bool m_cancelled = false;
    QUrl m_updaterSource; // where the last download came from in the end

    QLabel *lbllocalVersion;
    QLabel *versionLabel;
    QProgressBar *ProgressBar1;
    QPushButton *updateCloseButton;
    QPushButton *downloadButton;
};
