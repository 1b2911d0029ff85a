#pragma once

#include <QString>

#include <functional>

// Path shortened to fit width: leading folders give way to "...", one by one, then the
// drive, then the rest of the folder, until it fits or only the file name is left. The
// drive step ("C:") applies only to paths with the separator "\".
QString ShortenPath(const QString &path, int width, const std::function<int(const QString &)> &measure,
                    QChar separator = u'/');
