#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

// The status bar's three panels, drawn by the window itself: the date and time, the
// version check's result and the current file, each in its own colour.
class StatusPanels final : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent = nullptr);

    void SetText(int panel, const QString &text);
    QString Text(int panel) const { return m_panels[panel].text; }
    void SetColour(int panel, const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Panel
    {
        int width; // the last one takes the rest
        QColor colour;
        QString text;
    };
    std::array<Panel, 3> m_panels;
};
