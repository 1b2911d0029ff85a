#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class QLabel;

// Makes a label a link: its text takes the hover colour while the mouse is over it and
// is black after it left; a click runs open.
class LinkLabel final : public QObject
{
    Q_OBJECT

public:
    LinkLabel(QLabel *label, const QColor &hover, std::function<void()> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Colour(const QColor &colour);

    QLabel *m_label;
    QColor m_hover;
    std::function<void()> m_open;
};
