#include "shell/settingswriter.h"

#include "settings/settingsstore.h"
#include "ui/userdialogs.h"

#include <QEvent>
#include <QWidget>

SettingsWriter::SettingsWriter(SettingsStore &settings, std::function<void()> takeFromWindow, QWidget *window)
    : QObject(window), m_settings(settings), m_takeFromWindow(std::move(takeFromWindow)), m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { Write(Report::Once); });
}

void SettingsWriter::Write(Report report)
{
    m_takeFromWindow();
    const QString error = m_settings.SaveAtClose();
    const bool tell = report == Report::Always || (report == Report::Once && error != m_lastError);
    m_lastError = error;
    if (!error.isEmpty() && tell)
        UserDialogs::Tell(m_window, UserDialogs::Kind::Error, error);
}

void SettingsWriter::WriteWhenClosed(const QList<QWidget *> &dialogs)
{
    for (QWidget *dialog : dialogs)
        dialog->installEventFilter(this);
}

void SettingsWriter::ShapeChanged()
{
    m_settle.start();
}

bool SettingsWriter::eventFilter(QObject *watched, QEvent *event)
{
    // Written once the dialog's own handling is done: "OK" of the text blocks hides first and
    // takes the blocks over after. A dialog closed by the window manager hides as well.
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        !static_cast<QWidget *>(watched)->isVisible())
        QMetaObject::invokeMethod(
            this, [this] { Write(Report::Once); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
