#pragma once

#include "update/versioncheck.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater window: what the version check found, and the updater of the server's
// version fetched into the temporary folder and started ("Update") or saved where the user
// chooses ("Download"). It stands at the main window's bottom-right corner whenever it
// comes up.
class TfrmUpdDL final : public QDialog
{
    Q_OBJECT

public:
    TfrmUpdDL(const QString &updateServer, const QString &ownVersion, QWidget *mainWindow);

    void SetCheck(const ServerVersion &version) { m_version = version; }
    // Where "Update" and "Download" put the file: the temporary and the desktop folder.
    void SetFolders(const QString &temporary, const QString &desktop);
    // Starts a fetched updater: the desktop's "open", without waiting for it.
    void SetStarter(std::function<void(const QString &)> start) { m_start = std::move(start); }

    // Fetches address into target, the progress bar following; false, after telling the
    // user, when the transfer failed. The file is written whole or not at all.
    bool DownloadUpdater(const QString &address, const QString &target);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bbtnUpdateDLClick(QPushButton *sender);
    void FormActivate();

    QWidget *m_mainWindow;
    const QString m_server;
    const QString m_ownVersion;
    ServerVersion m_version;
    QString m_temporaryFolder;
    QString m_desktopFolder;
    std::function<void(const QString &)> m_start;

    QLabel *lbllocalVersion;
    QLabel *lblVersion;
    QProgressBar *ProgressBar1;
    QPushButton *bbtnUpdate;
    QPushButton *bbtnDownload;
};
