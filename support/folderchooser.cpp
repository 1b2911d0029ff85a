/*
 * Wraps the program's folder dialog. The caller's preselection and start root go into a
 * FolderChoice, and the confirmed folder is written back cleaned and with native separators.
 */
#include "support/folderchooser.h"

#include "ui/userdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The roots the program asks for, by the names they have on the system's desktop.
QString rootFolder(const QString &root)
{
    // Only the name Desktop, in any case, maps to a standard location; any other root must be an
    // existing folder, or the dialog gets no start folder.
    if (root.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0)
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!root.isEmpty() && QFileInfo(root).isDir())
        return root;
    return QString();
}

} // namespace

bool SelectFolder(const QString &title, const QString &root, QString &folder, bool editBox, bool includeFiles,
                  bool allowNewFolder, QWidget *parent)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder.clear();
    UserDialogs::FolderChoice choice;
    choice.title = title;
    choice.folder = folder;
    choice.startFolder = rootFolder(root);
    choice.editBox = editBox;
    choice.includeFiles = includeFiles;
    choice.allowNewFolder = allowNewFolder;
    const QString chosen = UserDialogs::ChooseFolder(parent, choice);
    if (chosen.isEmpty())
        return false;
    folder = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    return true;
}
