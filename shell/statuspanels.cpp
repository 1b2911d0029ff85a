#include "shell/statuspanels.h"

#include "shell/scaling.h"

#include <QPainter>
#include <QStyleOption>

StatusPanels::StatusPanels(QWidget *parent)
    : QWidget(parent), m_panels{{{Scaled(180), QColor(0, 0, 255), {}},
                                 {Scaled(350), QColor(0, 0, 0), {}},
                                 {Scaled(50), QColor(128, 0, 128), {}}}}
{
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
        left += width;
    }
}
