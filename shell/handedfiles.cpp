/*
 * Paths queue in m_waiting and open one at a time from a single-shot timer: Add fires it at once
 * unless an open is running, OpenNext re-arms it every RetryMilliseconds while mustWait holds, and
 * again at zero after each open while paths remain.
 */
#include "shell/handedfiles.h"

#include <QTimer>

HandedFiles::HandedFiles(std::function<void(const QString &)> open, std::function<bool()> mustWait,
                         QObject *parent)
    : QObject(parent), m_open(std::move(open)), m_mustWait(std::move(mustWait)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HandedFiles::OpenNext);
}

void HandedFiles::Add(const QString &path)
{
    m_waiting << path;
    if (!m_opening)
        m_timer->start(0);
}

void HandedFiles::OpenNext()
{
    // An open's own questions run an event loop; what arrives meanwhile waits for it to end.
    if (m_opening || m_waiting.isEmpty())
        return;
    if (m_mustWait()) {
        m_timer->start(RetryMilliseconds);
        return;
    }
    m_opening = true;
    m_open(m_waiting.takeFirst());
    m_opening = false;
    if (!m_waiting.isEmpty())
        m_timer->start(0);
}
