#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWindow;

// For the start-up benchmark, when the environment variable WENDRIX_REPORT_MAPPED is set:
// once the window is first on screen, prints "mapped <nanoseconds of CLOCK_MONOTONIC>";
// with the value "stalls" it then also watches the event loop for three seconds and prints
// "stall <milliseconds>", the longest the program did not answer. Then it ends the program.
class MappedReport final : public QObject
{
public:
    static void WatchIfAsked(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void WatchStalls();

    QElapsedTimer m_watch;
    qint64 m_lastTick = 0;
    double m_longest = 0;
};
