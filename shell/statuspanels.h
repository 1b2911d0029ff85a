#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <array>

class QTimer;

// The status bar's three panels, drawn by the window itself: the date and time, the
// version check's result and the current file, each in its own colour. Hints and messages
// show right-aligned after the current file, never in place of a panel; they take the room
// the file name leaves, or more, and the file name yields first. Whatever is shown cut is
// whole in the tooltip of its panel.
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

    // The whole text of what is shown cut at x (a panel, or the message in the last one);
    // empty when everything there is shown whole.
    QString CutTextAt(int x) const;
    // The hint or message as it was drawn last, cut or whole, and where.
    QString DrawnNote() const { return m_shown[3].drawn; }
    QRect DrawnNoteArea() const { return m_shown[3].area; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Panel
    {
        int width; // the last one takes the rest
        QColor colour;
        QString text;
        bool bold = false;
    };
    // Where each thing was drawn the last time, and its whole text when it had to be cut.
    struct Shown
    {
        QRect area;
        QString cutText;
        QString drawn;
    };
    QString Note() const;
    // The message, its path shortened first, in at most width pixels.
    QString FittedNote(const QFontMetrics &metrics, int width) const;

    std::array<Panel, 3> m_panels;
    std::array<Shown, 4> m_shown; // the three panels, then the note
    QString m_message;
    QString m_messagePath;
    QString m_hint;
    QTimer *m_messageTimer;
};
