#pragma once

#include "update/versions.h"

#include <QMetaType>
#include <QThread>
#include <QUrl>

// The outcome of one look at the update server.
struct ServerVersion
{
    CheckResult result = CheckResult::None;
    VersionFile file;
    QUrl source; // where the version file came from in the end, after redirects
};
Q_DECLARE_METATYPE(ServerVersion)

// Fetches the version file from the update server into "ver_Wendrix.tmp" of folder, which
// only the user may enter (made when missing), compares the first line with the own
// version and removes the file again. Blocks; a server that does not answer ends as
// NoServer after timeoutMs, and so does a check whose thread is asked to stop. Without a
// usable server address, or when the file cannot be made, nothing is asked and there is no
// result.
ServerVersion CheckServerVersion(const QString &server, const QString &own, const QString &folder,
                                 int timeoutMs = 15000);
// A longer answer is no version file: the check ends as NoServer without reading it.
inline constexpr qint64 VersionFileSizeLimit = 8 * 1024;

// The only background work of the program: one version check. The result reaches the
// user-interface thread in one piece through checked().
class VersionCheckThread final : public QThread
{
    Q_OBJECT

public:
    VersionCheckThread(const QString &server, const QString &own, const QString &folder, int timeoutMs = 15000,
                  QObject *parent = nullptr);

signals:
    void checked(const ServerVersion &version);

protected:
    void run() override;

private:
    const QString m_server;
    const QString m_own;
    const QString m_folder;
    const int m_timeoutMs;
};
