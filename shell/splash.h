#pragma once

#include <QWidget>

class QTimer;

// The start-up window: it stays at least minimumTimer long and until the start-up is done.
class SplashScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit SplashScreen(const QString &version, int minimumMilliseconds = 3000, QWidget *parent = nullptr);

    bool InitializationDone() const { return m_initializationDone; }
    void SetInitializationDone(bool done);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onMinimumTimeElapsed();

    bool m_initializationDone = false;
    bool m_minTimeElapsed = false;
    QTimer *m_tmrMinTiming;
};
