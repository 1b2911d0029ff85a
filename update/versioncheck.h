#pragma once

#include "update/versions.h"

#include <QMetaType>
#include <QThread>

// The outcome of one look at the update server.
struct ServerVersion
{
    CheckResult result = CheckResult::None;
    VersionFile file;
};
Q_DECLARE_METATYPE(ServerVersion)

// Fetches the version file from the update server into tempFile, compares the first line
// with the own version and removes tempFile again. Blocks; a server that does not answer
// ends as NoServer after timeoutMs, and so does a check whose thread is asked to stop.
ServerVersion CheckServerVersion(const QString &server, const QString &own, const QString &tempFile,
                                 int timeoutMs = 15000);

// The only background work of the program: one version check. The result reaches the
// user-interface thread in one piece through checked().
class TUpdateThread final : public QThread
{
    Q_OBJECT

public:
    TUpdateThread(const QString &server, const QString &own, const QString &tempFile, int timeoutMs = 15000,
                  QObject *parent = nullptr);

signals:
    void checked(const ServerVersion &version);

protected:
    void run() override;

private:
    const QString m_server;
    const QString m_own;
    const QString m_tempFile;
    const int m_timeoutMs;
};
