/*
 * Finds the folder of the shipped data files by looking for one marker file, first beside the
 * executable, then in the installed share folder, and falls back to the executable's folder.
 */
#include "support/applicationfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// One file every copy of the data files has.
bool HoldsDataFiles(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("wdx.css"))).isFile();
}

} // namespace

QString ApplicationFolderFor(const QString &executableFolder)
{
    if (HoldsDataFiles(executableFolder))
        return executableFolder;
    const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../share/wendrix"));
    if (HoldsDataFiles(installed))
        return installed;
    return executableFolder;
}

QString ApplicationFolder()
{
    // A function-local static, so the lookup runs once, on the first call.
    static const QString folder = ApplicationFolderFor(QCoreApplication::applicationDirPath());
    return folder;
}
