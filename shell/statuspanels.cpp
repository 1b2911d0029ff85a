#include "shell/statuspanels.h"

#include <QLocale>

#include "ui/scaling.h"

#include <QDir>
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
        m_messagePath.clear();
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

void StatusPanels::ShowMessage(const QString &text, const QString &path)
{
    m_message = text;
    m_messagePath = QDir::toNativeSeparators(path);
    m_messageTimer->start();
    update();
}

QString StatusPanels::Message() const
{
    return m_messagePath.isEmpty() ? m_message : m_message + u' ' + m_messagePath;
}

void StatusPanels::ShowClock(const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    // The long time without the zone's name, as the date and time of a clock.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    SetText(0, QStringLiteral("  ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                   locale.toString(now.time(), timeFormat.trimmed()));
}

void StatusPanels::SetHint(const QString &text)
{
    if (m_hint == text)
        return;
    m_hint = text;
    update();
}

void StatusPanels::SetBold(int panel, bool bold)
{
    m_panels[panel].bold = bold;
    update();
}

QSize StatusPanels::sizeHint() const
{
    return {m_panels[0].width + m_panels[1].width + m_panels[2].width, fontMetrics().height() + 6};
}

void StatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString note = m_hint.isEmpty() ? Message() : m_hint;
    int left = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const Panel &panel = m_panels[i];
        const bool last = i + 1 == m_panels.size();
        const int width = last ? std::max(panel.width, this->width() - left) : panel.width;
        const QRect area(left, 0, width, height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        // The text starts 10 pixels in, at the panel's top.
        QRect textArea = area.adjusted(Scaled(10), 1, -Scaled(4), 0);
        if (last && !note.isEmpty()) {
            // A note shares the last panel with the current file, right-aligned; a hint gets
            // at most three fifths of it, a message, shown only for a while, four fifths.
            const int share = m_hint.isEmpty() ? 4 : 3;
            const int noteWidth = std::min(metrics.horizontalAdvance(note), textArea.width() * share / 5);
            const QRect noteArea(textArea.right() - noteWidth + 1, textArea.top(), noteWidth,
                                 textArea.height());
            painter.setPen(palette().color(QPalette::WindowText));
            // Measured in the plain font: a bold panel before must not widen it past its room.
            painter.setFont(font());
            painter.drawText(noteArea, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                             metrics.elidedText(note, Qt::ElideMiddle, noteWidth));
            textArea.setRight(noteArea.left() - Scaled(16));
        }
        painter.setPen(panel.colour);
        QFont panelFont = font();
        panelFont.setBold(panel.bold);
        painter.setFont(panelFont);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QFontMetrics(panelFont).elidedText(panel.text, Qt::ElideMiddle, textArea.width()));
        left += width;
    }
}
