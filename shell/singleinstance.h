#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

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

    // True: this process is the first and now holds the lock and listens, or it runs on its own
    // without either: the user has no runtime folder of their own (mode 0700), or the listener
    // found is another user's. False: another instance runs and has been asked to come to the
    // front and to open fileToHandOver (made absolute here, when not empty); this process
    // should end.
    bool TryToBeFirst(const QString &fileToHandOver = QString());

    // Both empty when there is no private runtime folder.
    QString LockFilePath() const { return m_lockFilePath; }
    QString ServerName() const { return m_serverName; }

signals:
    void activationRequested();
    // A later start was given this file; the path is absolute. Follows activationRequested.
    void fileOpenRequested(const QString &path);

private:
    enum class Activation
    {
        Sent,
        NoAnswer,
        NotOwnListener
    };

    void Listen();
    void AcceptConnection();
    Activation ActivateFirstInstance(const QString &fileToHandOver);
    void Receive(const QByteArray &line);

    QString m_lockFilePath;
    QString m_serverName;
    // Declared before the server, so the server stops listening before the lock is released.
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
