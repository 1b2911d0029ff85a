/*
 * Shows a start-up window that can close only once two conditions both hold: its minimum time has
 * run out and the caller has reported that start-up is done. The single-shot timer sets one flag
 * and SetInitializationDone sets the other, and each then calls close(). closeEvent turns the
 * close down until both flags are set, so whichever of the two arrives second is the one that
 * closes the window. Because of WA_DeleteOnClose, an accepted close also deletes the widget, so
 * anyone holding it needs a guarded pointer. The constructor builds a fixed layout and centres it;
 * the nested logo widget paints itself.
 */
#include "shell/splash.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

namespace {

// The layout is designed at 120 pixels per inch; Qt's device-independent pixels are 96 per inch.
constexpr int Scaled(int designed)
{
    // Integer division rounds down, so Scaled(373) = 35808 / 120 = 298, not 298.4.
    return designed * 96 / 120;
}

// A map pin over a small treasure chest, drawn on a 161 x 153 grid and stretched to the widget.
class SplashLogo final : public QWidget
{
public:
    explicit SplashLogo(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The figure is drawn in a 161 x 153 coordinate grid and stretched to the widget's size.
        // At Scaled(161) x Scaled(153) = 128 x 122 pixels, both factors come to about 0.8.
        p.scale(width() / 161.0, height() / 153.0);

        // Shadow on the ground.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(QRectF(18, 136, 125, 14));

        // Chest body and lid.
        const QColor outline(70, 40, 15);
        // The gradient runs vertically over the chest body, from y 88 to 142, so the wood darkens
        // toward the bottom.
        QLinearGradient wood(0, 88, 0, 142);
        wood.setColorAt(0, QColor(176, 112, 52));
        wood.setColorAt(1, QColor(112, 64, 24));
        p.setPen(QPen(outline, 2.5));
        p.setBrush(wood);
        p.drawRoundedRect(QRectF(24, 92, 113, 50), 4, 4);
        QPainterPath lid;
        lid.moveTo(24, 94);
        lid.lineTo(24, 82);
        // The control points at y 60 arch the lid, so the middle of the curve reaches about y
        // 65.5.
        lid.cubicTo(24, 60, 137, 60, 137, 82);
        lid.lineTo(137, 94);
        lid.closeSubpath();
        QLinearGradient lidWood(0, 64, 0, 94);
        lidWood.setColorAt(0, QColor(196, 132, 68));
        lidWood.setColorAt(1, QColor(150, 92, 40));
        p.setBrush(lidWood);
        p.drawPath(lid);

        // Brass bands and the lock.
        const QColor brass(222, 178, 52);
        p.setPen(QPen(QColor(150, 110, 20), 1.5));
        p.setBrush(brass);
        for (const qreal x : {38.0, 113.0})
            p.drawRect(QRectF(x, 68, 10, 74));
        p.drawRect(QRectF(24, 90, 113, 7));
        p.drawRoundedRect(QRectF(71, 90, 19, 24), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(outline);
        p.drawEllipse(QRectF(77.5, 96, 6, 6));
        p.drawRect(QRectF(79.5, 100, 2, 8));

        // The pin, its point resting on the lid.
        QPainterPath pin;
        pin.moveTo(80.5, 74);
        pin.cubicTo(66, 54, 54, 44, 54, 30);
        // The arc sweeps -180 degrees from the left side (180 degrees), which is clockwise over
        // the top of a circle centred at x 80.5. Both curves meet at the point (80.5, 74).
        pin.arcTo(QRectF(54, 4, 53, 53), 180, -180);
        pin.cubicTo(107, 44, 95, 54, 80.5, 74);
        QRadialGradient red(QPointF(72, 20), 40);
        red.setColorAt(0, QColor(255, 110, 90));
        red.setColorAt(1, QColor(200, 30, 30));
        p.setPen(QPen(QColor(120, 10, 10), 2));
        p.setBrush(red);
        p.drawPath(pin);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // This is the pin's white hole, centred on the arc's centre.
        p.drawEllipse(QPointF(80.5, 30), 10, 10);
    }
};

} // namespace

SplashScreen::SplashScreen(const QString &version, int minimumMilliseconds, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_tmrMinTiming(new QTimer(this))
{
    setObjectName(QStringLiteral("splashScreen"));
    setWindowTitle(QStringLiteral("Wendrix"));
    // When the close is finally accepted, the widget deletes itself.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the run even while the splash still waits for its time.
    setAttribute(Qt::WA_QuitOnClose, false);
    // This gives an opacity of about 0.78, which shows only where the platform supports
    // translucent windows.
    setWindowOpacity(200 / 255.0);
    // The window is 620 x 373 at the designed density, which becomes 496 x 298 device-independent
    // pixels.
    setFixedSize(Scaled(620), Scaled(373));
    setFont(QFont(QStringLiteral("Tahoma")));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(background);
    setAutoFillBackground(true);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("framePanel"));
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    frame->setLineWidth(2);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
    outer->addWidget(frame);

    const auto coloured = [](QLabel *label, const QColor &colour) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, colour);
        label->setPalette(text);
    };

    auto *caption = new QLabel(QStringLiteral("Wendrix"), frame);
    caption->setObjectName(QStringLiteral("captionLabel"));
    QFont captionFont(QStringLiteral("Times New Roman"));
    captionFont.setPixelSize(Scaled(80));
    caption->setFont(captionFont);
    coloured(caption, QColor(128, 0, 128));

    auto *versionCaption = new QLabel(QStringLiteral("Version:"), frame);
    auto *versionLabel = new QLabel(version, frame);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(versionCaption);
    versionRow->addWidget(versionLabel);
    versionRow->addStretch();

    auto *logo = new SplashLogo(frame);
    logo->setObjectName(QStringLiteral("logoPicture"));
    logo->setFixedSize(Scaled(161), Scaled(153));

    auto *messageLabel = new QLabel(QStringLiteral("Initializing..."), frame);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    coloured(messageLabel, QColor(0, 128, 0));

    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(Scaled(20), Scaled(12), Scaled(20), Scaled(12));
    grid->addWidget(caption, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addLayout(versionRow, 1, 0, Qt::AlignTop);
    // The logo spans rows 0 and 1 in the right-hand column, next to both the caption and the
    // version row.
    grid->addWidget(logo, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The empty row 2 takes all the spare height, which pushes the message to the bottom row,
    // where it spans both columns.
    grid->setRowStretch(2, 1);
    grid->addWidget(messageLabel, 3, 0, 1, 2);

    // The window is centred in the primary screen's available area. Without a primary screen it
    // keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_tmrMinTiming->setObjectName(QStringLiteral("minimumTimer"));
    m_tmrMinTiming->setSingleShot(true);
    m_tmrMinTiming->setInterval(minimumMilliseconds);
    connect(m_tmrMinTiming, &QTimer::timeout, this, &SplashScreen::onMinimumTimeElapsed);
    m_tmrMinTiming->start();
}

void SplashScreen::SetInitializationDone(bool done)
{
    // Setting this to false and closing changes nothing on screen, because closeEvent refuses the
    // close.
    m_initializationDone = done;
    close();
}

void SplashScreen::closeEvent(QCloseEvent *event)
{
    // A close refused here leaves the window open. The later of the two calls to close() is the
    // one that succeeds.
    if (m_minTimeElapsed && m_initializationDone)
        event->accept();
    else
        event->ignore();
}

void SplashScreen::onMinimumTimeElapsed()
{
    m_tmrMinTiming->stop();
    m_minTimeElapsed = true;
    close();
}
