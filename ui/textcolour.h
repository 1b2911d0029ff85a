#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The text colour of a label, a button, a box or a list, and of what it holds, by its
// palette: a style sheet would do the same but starts the style sheet machinery with the window.
inline void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}
