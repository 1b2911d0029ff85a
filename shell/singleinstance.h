#pragma once

#include <QLockFile>
#include <QObject>

class QLocalServer;

// Only one Wendrix runs per user: the first start holds a lock file and listens; a later start
// asks the first one to come to the front, hands over the file it was given, and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // nameSuffix is appended to the lock and server names, so tests never meet the user's own instance.
    explicit SingleInstance(const QString &nameSuffix = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the first and now holds the lock and listens. False: another instance
    // runs and has been asked to come to the front and to open fileToHandOver (made absolute
    // here, when not empty); this process should end.
    bool TryToBeFirst(const QString &fileToHandOver = QString());

    QString LockFilePath() const { return m_lockFilePath; }
    QString ServerName() const { return m_serverName; }

signals:
    void activationRequested();
    // A later start was given this file; the path is absolute. Follows activationRequested.
    void fileOpenRequested(const QString &path);

private:
    void Listen();
    void AcceptConnection();
    void ActivateFirstInstance(const QString &fileToHandOver);
    void Receive(const QByteArray &line);

    QString m_lockFilePath;
    QString m_serverName;
    // Declared before the server, so the server stops listening before the lock is released.
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
