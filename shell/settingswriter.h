#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;
class SettingsStore;

// Writes the settings during the run as well as at its end, so that a crash or a logout
// keeps what the user set: when a dialog that changes them closes, and a moment after the
// window's shape has settled (a drag sends a move for every pixel).
class SettingsWriter final : public QObject
{
    Q_OBJECT

public:
    static constexpr int SettleMs = 1000;

    enum class Report
    {
        Always,
        // On the way, a store that keeps refusing is told once, not at every move.
        Once,
        Never
    };

    // takeFromWindow puts what the window holds (its shape, the running number) into the
    // settings; a refusal of the store is told over window.
    SettingsWriter(SettingsStore &settings, std::function<void()> takeFromWindow, QWidget *window);

    void Write(Report report);
    void WriteWhenClosed(const QList<QWidget *> &dialogs);
    // The window's shape changed: written once it rests.
    void ShapeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SettingsStore &m_settings;
    std::function<void()> m_takeFromWindow;
    QWidget *m_window;
    QTimer m_settle;
    QString m_lastError;
};
