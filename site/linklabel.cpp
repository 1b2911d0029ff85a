/*
 * Turns a QLabel into a link through an event filter: entering or moving over it sets the hover
 * colour, leaving sets black, and a left-button release inside runs the callback. The filter is
 * the label's child, so it is deleted with the label.
 */
#include "site/linklabel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

LinkLabel::LinkLabel(QLabel *label, const QColor &hover, std::function<void()> open)
    : QObject(label), m_label(label), m_hover(hover), m_open(std::move(open))
{
    label->setCursor(Qt::PointingHandCursor);
    label->setMouseTracking(true);
    label->installEventFilter(this);
}

void LinkLabel::Colour(const QColor &colour)
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_label->setPalette(palette);
    // A style sheet colour would win over the palette.
    QString sheet = m_label->styleSheet();
    // Earlier color declarations are cut, with their leading semicolon, before one is appended:
    // "font-weight:bold;color: red" becomes "font-weight:bold;color: #rrggbb;".
    sheet.remove(QRegularExpression(QStringLiteral("(^|;)\\s*color:[^;]*")));
    m_label->setStyleSheet(sheet + QStringLiteral(";color: %1;").arg(colour.name()));
}

bool LinkLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            // Testing the colour first keeps every mouse move from rewriting the style sheet.
            if (m_label->palette().color(QPalette::WindowText) != m_hover)
                Colour(m_hover);
            break;
        case QEvent::Leave:
            Colour(Qt::black);
            break;
        case QEvent::MouseButtonRelease:
            // A press dragged off the label and released outside it does not open.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                m_label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                m_open();
            break;
        default:
            break;
        }
    }
    // Events are passed on, never consumed, so the label still handles them as usual.
    return QObject::eventFilter(watched, event);
}
