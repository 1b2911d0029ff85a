#include "shell/statuspanels.h"

#include <QLocale>

#include "ui/scaling.h"

#include <QDir>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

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
    setObjectName(QStringLiteral("statusPanels"));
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
    // German as everything else the program shows, whatever the system's language.
    const QLocale locale(QLocale::German, QLocale::Germany);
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

QString StatusPanels::Note() const
{
    return m_hint.isEmpty() ? Message() : m_hint;
}

QString StatusPanels::FittedNote(const QFontMetrics &metrics, int width) const
{
    const QString note = Note();
    if (metrics.horizontalAdvance(note) <= width)
        return note;
    // The path is only where it went, and the status bar shows the file too: it yields
    // first, in its middle, so that what was done and why stays readable.
    if (m_hint.isEmpty() && !m_messagePath.isEmpty()) {
        const QString text = m_message + u' ';
        const int pathRoom = width - metrics.horizontalAdvance(text);
        if (pathRoom >= metrics.horizontalAdvance(QStringLiteral("…/x.txt")))
            return text + metrics.elidedText(m_messagePath, Qt::ElideMiddle, pathRoom);
    }
    return metrics.elidedText(note, Qt::ElideRight, width);
}

QString StatusPanels::CutTextAt(int x) const
{
    // The note lies over its panel: asked first.
    for (auto shown = m_shown.rbegin(); shown != m_shown.rend(); ++shown) {
        if (shown->area.left() <= x && x <= shown->area.right())
            return shown->cutText;
    }
    return QString();
}

bool StatusPanels::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = CutTextAt(help->pos().x());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void StatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString note = Note();
    m_shown[3] = {};
    int left = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const Panel &panel = m_panels[i];
        QFont panelFont = font();
        panelFont.setBold(panel.bold);
        const QFontMetrics panelMetrics(panelFont);
        const bool last = i + 1 == m_panels.size();
        // A panel is never narrower than its text needs (the clock's, say, in a larger font);
        // one with nothing to show (no version check without an update server) leaves its
        // room to the messages.
        const int needed = panelMetrics.horizontalAdvance(panel.text) + Scaled(14) + 2;
        const int width = last                   ? std::max(panel.width, this->width() - left)
                          : panel.text.isEmpty() ? Scaled(12)
                                                 : std::max(panel.width, needed);
        const QRect area(left, 0, width, height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        // The text starts 10 pixels in, at the panel's top.
        QRect textArea = area.adjusted(Scaled(10), 1, -Scaled(4), 0);
        if (last && !note.isEmpty()) {
            // A note shares the last panel with the current file, right-aligned. It takes
            // the room the file name leaves; a hint takes at least three fifths of the panel,
            // a message, which shows only for a while, all of it (the title bar names the file).
            const int gap = Scaled(16);
            const int free = textArea.width() - panelMetrics.horizontalAdvance(panel.text) - gap;
            const int room = m_hint.isEmpty() ? textArea.width() : std::max(free, textArea.width() * 3 / 5);
            const QString shown = FittedNote(metrics, room);
            const int noteWidth = metrics.horizontalAdvance(shown);
            const QRect noteArea(textArea.right() - noteWidth + 1, textArea.top(), noteWidth,
                                 textArea.height());
            painter.setPen(palette().color(QPalette::WindowText));
            // Measured in the plain font: a bold panel before must not widen it past its room.
            painter.setFont(font());
            painter.drawText(noteArea, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, shown);
            m_shown[3] = {noteArea, shown == note ? QString() : note, shown};
            textArea.setRight(noteArea.left() - gap);
        }
        painter.setPen(panel.colour);
        painter.setFont(panelFont);
        const QString text = panelMetrics.elidedText(panel.text, Qt::ElideMiddle, textArea.width());
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        m_shown[i] = {area, text == panel.text ? QString() : panel.text, text};
        left += width;
    }
}
