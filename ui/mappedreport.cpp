/*
 * Measures start-up for a benchmark. WatchIfAsked installs a filter on the window. At the first
 * expose that leaves the window shown, the filter prints the monotonic clock. It then either ends
 * the program through a queued exit, or starts a 5 ms timer whose gaps measure the longest stall
 * over three seconds before ending.
 */
#include "ui/mappedreport.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

void endProgram()
{
    // From the event loop: exit() outside of it would be lost.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace

void MappedReport::WatchIfAsked(QWindow *window)
{
    if (window && qEnvironmentVariableIsSet("WENDRIX_REPORT_MAPPED"))
        // Not the window's child: the browser engine may have the window made anew.
        window->installEventFilter(new MappedReport(QCoreApplication::instance()));
}

bool MappedReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("mapped %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        // Removed at once, so only the first exposure is ever reported.
        watched->removeEventFilter(this);
        if (qEnvironmentVariable("WENDRIX_REPORT_MAPPED") == QLatin1String("stalls"))
            WatchStalls();
        else
            endProgram();
    }
    return QObject::eventFilter(watched, event);
}

void MappedReport::WatchStalls()
{
    auto *tick = new QTimer(this);
    tick->setInterval(5);
    m_watch.start();
    connect(tick, &QTimer::timeout, this, [this] {
        const qint64 now = m_watch.nsecsElapsed();
        // Each gap between ticks, in milliseconds, measured from the watch's start for the first
        // tick; e.g. ticks at 5, 10 and 50 ms give gaps of 5, 5 and 40, so "stall 40.0" is
        // printed.
        m_longest = std::max(m_longest, (now - m_lastTick) / 1e6);
        m_lastTick = now;
        if (m_watch.elapsed() < 3000)
            return;
        std::printf("stall %.1f\n", m_longest);
        std::fflush(stdout);
        endProgram();
    });
    tick->start();
}
