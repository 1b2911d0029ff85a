/*
 * A small tool window that lists the palette smilies in two column groups, each as picture, name
 * and code. Clicking a picture or code hands that code to InsertSmilie, which passes it to the log
 * text editor focused last; dragging either one carries the code as mime data instead. The
 * window's opacity follows two settings, one applied on each activation and one on each
 * deactivation. OK only hides the window.
 */
#include "compose/smiliepalette.h"

#include "compose/logtexteditor.h"
#include "compose/smilies.h"
#include "settings/settingsstore.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A smilie's code or picture in the palette; dragging it carries the code to an editor, a
// click hands the code to clicked.
class SmilieCodeLabel final : public QLabel
{
public:
    // Shows the code as text; the picture variant replaces the text with a pixmap.
    SmilieCodeLabel(const QString &code, std::function<void(const QString &)> clicked)
        : QLabel(code), m_code(code), m_clicked(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: navy;"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        QLabel::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A drag starts only while the left button is held and the pointer has moved at least the
        // system drag distance.
        if (!(event->buttons() & Qt::LeftButton) || m_pressedAt.isNull() ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() <
                QApplication::startDragDistance()) {
            QLabel::mouseMoveEvent(event);
            return;
        }
        // Cleared before the drag, so the release that ends it is not taken as a click.
        m_pressedAt = QPoint();
        auto *drag = new QDrag(this);
        drag->setMimeData(SmilieMimeData(m_code));
        drag->exec(Qt::CopyAction);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Still pressed and not dragged: a click, when released over the label.
        const bool click = event->button() == Qt::LeftButton && !m_pressedAt.isNull() &&
                           rect().contains(event->position().toPoint());
        m_pressedAt = QPoint();
        QLabel::mouseReleaseEvent(event);
        // The callback runs after the base handling of the release.
        if (click)
            m_clicked(m_code);
    }

private:
    const QString m_code;
    QPoint m_pressedAt;
    std::function<void(const QString &)> m_clicked;
};

// Empty when the code is not in the conversion list.
QString imageFileOf(const QString &code)
{
    for (const Smilie &smilie : SmiliesInConversionOrder()) {
        if (smilie.code == code)
            return smilie.imageFile;
    }
    return QString();
}

} // namespace

SmiliePalette::SmiliePalette(const SettingsStore &settings, const QString &applicationFolder, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_settings(settings)
{
    setObjectName(QStringLiteral("smiliePalette"));
    setWindowTitle(QStringLiteral("Smilies"));
    setFont(QFont(QStringLiteral("Tahoma")));

    auto *frame = new QGroupBox(QStringLiteral(" Smilies "));
    frame->setObjectName(QStringLiteral("smiliesGroup"));
    auto *grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(Scaled(6));
    for (const PaletteSmilie &smilie : PaletteSmilies()) {
        // Column 0, row 2 gives "L3"; the place only makes the object names unique.
        const QString place = QStringLiteral("%1%2")
                                  .arg(smilie.column == 0 ? QLatin1Char('L') : QLatin1Char('R'))
                                  .arg(smilie.row + 1);
        const auto insert = [this](const QString &chosen) { InsertSmilie(chosen); };
        // The picture is what the user clicks first: it inserts the code as its label does.
        auto *picture = new SmilieCodeLabel(smilie.code, insert);
        picture->setObjectName(QStringLiteral("smiliePicture") + place);
        // The picture is scaled to 16 by 16, keeping its aspect ratio.
        picture->setPixmap(QPixmap(ImagePath(applicationFolder, imageFileOf(smilie.code)))
                               .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        auto *label = new QLabel(smilie.label);
        label->setObjectName(QStringLiteral("smilieNameLabel") + place);
        auto *code = new SmilieCodeLabel(smilie.code, insert);
        code->setObjectName(QStringLiteral("codeLabel") + place);

        // Each palette column takes four grid columns: picture, name, code, and a spacer column
        // that gets a minimum width only after the left group.
        const int column = smilie.column * 4;
        grid->addWidget(picture, smilie.row, column);
        grid->addWidget(label, smilie.row, column + 1);
        grid->addWidget(code, smilie.row, column + 2);
        if (smilie.column == 0)
            grid->setColumnMinimumWidth(column + 3, Scaled(12));
    }

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The window takes the size of its content and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SmiliePalette::InsertSmilie(const QString &code)
{
    // The palette itself takes the focus while it is clicked: the editor written in last.
    LogTextEditor *editor = LogTextEditor::LastFocused();
    // With no such editor, or a hidden one, the click does nothing.
    if (editor && editor->isVisible())
        editor->InsertSmilie(code);
}

void SmiliePalette::ShowPalette()
{
    show();
    raise();
    activateWindow();
}

bool SmiliePalette::event(QEvent *event)
{
    // Opacity is set before the event goes on to QWidget::event.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

void SmiliePalette::FormActivate()
{
    SetOpacity(m_settings.Integer(Setting::W_SmilieAlphaBlend_Active));
}

void SmiliePalette::FormDeactivate()
{
    SetOpacity(m_settings.Integer(Setting::W_SmilieAlphaBlend_DeActive));
}

void SmiliePalette::SetOpacity(int alpha)
{
    // Settings hold 0 to 255, clamped first: 200 gives an opacity of about 0.78.
    setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}
