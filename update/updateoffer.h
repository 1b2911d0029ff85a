#pragma once

#include "update/versioncheck.h"

#include <QObject>

#include <functional>

class QColor;
class QTimer;
class QWidget;
class UpdateDialog;

// The window's part in updates: the one version check a second after start-up, its outcome
// for the status bar, and the updater window, offered once when the server has a newer
// version and shown whenever the user asks for it.
class UpdateOffer final : public QObject
{
    Q_OBJECT

public:
    // updateServer: "UpdateURL"; wanted: "UpdateSuchen" as it stands now. window: where the
    // updater window stands; beforeShowing runs first (the window takes over what is being
    // typed).
    UpdateOffer(const QString &updateServer, std::function<bool()> wanted, QWidget *window,
                std::function<void()> beforeShowing);
    ~UpdateOffer() override;

    // Whether there is an update server to ask at all.
    bool HasServer() const { return m_hasServer; }
    // "&Update...": the updater window, whatever the check found.
    void offerUpdate();

signals:
    // What the check found, for the status bar's middle panel.
    void checked(const QString &text, const QColor &colour);

private:
    void Update_TimerTimer();
    void ShowVersionCheck(const ServerVersion &version);
    void onDownloadTimer();

    const QString m_server;
    const bool m_hasServer;
    std::function<bool()> m_wanted;
    std::function<void()> m_beforeShowing;
    QTimer *Update_Timer;
    QTimer *downloadTimer;
    VersionCheckThread *m_thread = nullptr;
    UpdateDialog *m_dialog;
    ServerVersion m_version;
};
