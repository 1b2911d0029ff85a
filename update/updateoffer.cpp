#include "update/updateoffer.h"

#include "update/updatedialog.h"
#include "update/versions.h"

#include <QColor>
#include <QTimer>

UpdateOffer::UpdateOffer(const QString &updateServer, std::function<bool()> wanted, QWidget *window,
                         std::function<void()> beforeShowing)
    : QObject(window), m_server(updateServer), m_hasServer(IsUpdateServer(updateServer)),
      m_wanted(std::move(wanted)), m_beforeShowing(std::move(beforeShowing))
{
    Update_Timer = new QTimer(this);
    Update_Timer->setObjectName(QStringLiteral("Update_Timer"));
    Update_Timer->setSingleShot(true);
    Update_Timer->setInterval(1000);
    connect(Update_Timer, &QTimer::timeout, this, &UpdateOffer::Update_TimerTimer);
    // The version check and the updater need an update server; without one nothing is
    // looked for or fetched.
    if (m_hasServer && m_wanted())
        Update_Timer->start();
    downloadTimer = new QTimer(this);
    downloadTimer->setObjectName(QStringLiteral("downloadTimer"));
    downloadTimer->setSingleShot(true);
    downloadTimer->setInterval(1000);
    connect(downloadTimer, &QTimer::timeout, this, &UpdateOffer::onDownloadTimer);
    m_dialog = new UpdateDialog(m_server, QStringLiteral(WENDRIX_VERSION), window);
}

UpdateOffer::~UpdateOffer()
{
    // A program that is closing does not wait for a slow server.
    if (m_thread) {
        m_thread->requestInterruption();
        m_thread->wait();
    }
}

void UpdateOffer::Update_TimerTimer()
{
    Update_Timer->stop();
    m_thread =
        new VersionCheckThread(m_server, QStringLiteral(WENDRIX_VERSION), UpdateDownloadFolder(), 15000, this);
    connect(m_thread, &VersionCheckThread::checked, this, &UpdateOffer::ShowVersionCheck);
    m_thread->start();
}

void UpdateOffer::ShowVersionCheck(const ServerVersion &version)
{
    m_version = version;
    m_dialog->SetCheck(version);
    const ResultDisplay shown =
        StatusPanelDisplay(version.result, QStringLiteral(WENDRIX_VERSION), version.file.serverVersion);
    emit checked(shown.text, QColor(QRgb(shown.rgb)));
    // Once per run: a dialog that came back after every repaint could never be put away.
    if (version.result == CheckResult::Greater && m_wanted())
        downloadTimer->start();
}

void UpdateOffer::onDownloadTimer()
{
    downloadTimer->stop();
    if (m_version.result != CheckResult::Greater)
        return;
    if (m_beforeShowing)
        m_beforeShowing();
    m_dialog->exec();
}

void UpdateOffer::offerUpdate()
{
    if (m_beforeShowing)
        m_beforeShowing();
    m_dialog->exec();
}
