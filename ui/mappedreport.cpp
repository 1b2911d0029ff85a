#include "ui/mappedreport.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstdio>
#include <ctime>

void MappedReport::WatchIfAsked(QWindow *window)
{
    if (window && qEnvironmentVariableIsSet("WENDRIX_REPORT_MAPPED"))
        window->installEventFilter(new MappedReport(window));
}

bool MappedReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("mapped %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        watched->removeEventFilter(this);
        // From the event loop: exit() outside of it would be lost.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
