#pragma once

#include "ui/scaling.h"

#include <QFont>

// The program's font: Tahoma where it is installed, else the system's sans-serif, sized
// in pixels of the designed layout.
inline QFont Tahoma(int designedPixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(designedPixels));
    font.setBold(bold);
    return font;
}
