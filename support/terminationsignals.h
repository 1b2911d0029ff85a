#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (logout, shutdown, a closed terminal) as a Qt signal on the event loop.
// A signal handler may do next to nothing: it writes the signal's number into a socket pair,
// and the loop reads it. One instance at a time; elsewhere than on Unix it never fires.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};
