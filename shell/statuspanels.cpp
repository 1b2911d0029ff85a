#include "shell/statuspanels.h"

#include "shell/scaling.h"

#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {

constexpr int MessageMilliseconds = 15000;

} // namespace

StatusPanels::StatusPanels(QWidget *parent)
    : QWidget(parent), m_panels{{{Scaled(180), QColor(0, 0, 255), {}},
                                 {Scaled(350), QColor(0, 0, 0), {}},
                                 {Scaled(50), QColor(128, 0, 128), {}}}},
      m_messageTimer(new QTimer(this))
{
    m_messageTimer->setSingleShot(true);
    m_messageTimer->setInterval(MessageMilliseconds);
    connect(m_messageTimer, &QTimer::timeout, this, [this] {
        m_message.clear();
        update();
    });
    setObjectName(QStringLiteral("StatusBar1"));
    setToolTip(QStringLiteral("Status"));
    QFont panelFont = font();
    panelFont.setPointSize(9);
    setFont(panelFont);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusPanels::SetText(int panel, const QString &text)
{
    if (m_panels[panel].text == text)
        return;
    m_panels[panel].text = text;
    update();
}

void StatusPanels::SetColour(int panel, const QColor &colour)
{
    m_panels[panel].colour = colour;
    update();
}

void StatusPanels::ShowMessage(const QString &text)
{
    m_message = text;
    m_messageTimer->start();
    update();
}

void StatusPanels::SetHint(const QString &text)
{
    if (m_hint == text)
        return;
    m_hint = text;
    update();
}

QSize StatusPanels::sizeHint() const
{
    return {m_panels[0].width + m_panels[1].width + m_panels[2].width, fontMetrics().height() + 6};
}

void StatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    int left = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const Panel &panel = m_panels[i];
        const int width =
            i + 1 == m_panels.size() ? std::max(panel.width, this->width() - left) : panel.width;
        const QRect area(left, 0, width, height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(panel.colour);
        // The text starts 10 pixels in, at the panel's top.
        painter.drawText(area.adjusted(Scaled(10), 1, -2, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(panel.text, Qt::ElideMiddle, width - Scaled(12)));
        if (i + 1 < m_panels.size())
            left += width;
    }

    const QString note = m_hint.isEmpty() ? m_message : m_hint;
    if (note.isEmpty())
        return;
    // In the last panel, right of the current file's text as far as room is left.
    const int fileTextEnd = left + Scaled(10) + painter.fontMetrics().horizontalAdvance(m_panels.back().text);
    const QRect area(QPoint(fileTextEnd + Scaled(20), 1), QPoint(width() - Scaled(8), height() - 1));
    if (area.width() < Scaled(40))
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(note, Qt::ElideMiddle, area.width()));
}
