#pragma once

#include <QObject>

class QWindow;

// For the start-up benchmark: when the window is first on screen, prints
// "mapped <nanoseconds of CLOCK_MONOTONIC>" and ends the program. Runs only when the
// environment variable WENDRIX_REPORT_MAPPED is set.
class MappedReport final : public QObject
{
public:
    static void WatchIfAsked(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
