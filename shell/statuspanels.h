#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <array>

class QTimer;

// The status bar's three panels, drawn by the window itself: the date and time, the
// version check's result and the current file, each in its own colour. Hints and short
// messages show right-aligned after the current file, never in place of a panel.
class StatusPanels final : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent = nullptr);

    void SetText(int panel, const QString &text);
    // The first panel: date and time as the system writes them short and long.
    void ShowClock(const QDateTime &now);
    QString Text(int panel) const { return m_panels[panel].text; }
    void SetColour(int panel, const QColor &colour);
    void SetBold(int panel, bool bold);

    // What a command has done, shown for a few seconds. A path after the text is what
    // gets shortened when room is short.
    void ShowMessage(const QString &text, const QString &path = {});
    QString Message() const;
    // The status tip of what the mouse is over; empty when it left. Shown instead of
    // the message while there is one.
    void SetHint(const QString &text);
    QString Hint() const { return m_hint; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Panel
    {
        int width; // the last one takes the rest
        QColor colour;
        QString text;
        bool bold = false;
    };
    std::array<Panel, 3> m_panels;
    QString m_message;
    QString m_messagePath;
    QString m_hint;
    QTimer *m_messageTimer;
};
