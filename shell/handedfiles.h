#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

// Files handed to the running program from outside: its own command line or a later start.
// They are opened one after the other from the event loop. While something on screen is in the
// way (a modal dialog, the splash) they wait, and are opened once it is gone: a question of the
// open command never pops up in the middle of another.
class HandedFiles final : public QObject
{
    Q_OBJECT

public:
    // open opens one file with all its questions; mustWait tells whether opening has to wait.
    HandedFiles(std::function<void(const QString &)> open, std::function<bool()> mustWait,
                QObject *parent = nullptr);

    void Add(const QString &path);
    QStringList Waiting() const { return m_waiting; }

    // How often a waiting file looks again whether the way is clear.
    static constexpr int RetryMilliseconds = 200;

private:
    void OpenNext();

    std::function<void(const QString &)> m_open;
    std::function<bool()> m_mustWait;
    QStringList m_waiting;
    bool m_opening = false;
    QTimer *m_timer;
};
