#pragma once

#include <QString>

// The folder of the files that ship with the program (templates, style sheet, smilies, history).
// In the build tree they lie beside the executable; installed, the executable is in bin/ and
// they are in share/wendrix/ beside it. The folder is only ever read.
QString ApplicationFolder();

// The same for an executable in executableFolder: that folder when it holds the data files,
// else ../share/wendrix when that does, else the executable's folder all the same.
QString ApplicationFolderFor(const QString &executableFolder);
