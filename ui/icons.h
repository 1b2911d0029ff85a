#pragma once

#include <QApplication>
#include <QIcon>
#include <QStyle>

// The desktop's icon of that freedesktop name, else the style's own picture.
inline QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}
