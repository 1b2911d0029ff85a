#include "shell/windowtitle.h"

#include <QFileInfo>

QString WindowTitleFor(const QString &currentFile, CurrentFileKind kind, int entryCount)
{
    const QString program = QStringLiteral("Wendrix");
    if (currentFile.isEmpty()) {
        // Entries added without a file yet: they still have to be saved somewhere.
        return entryCount > 0 ? QStringLiteral("Unbenannt[*] – ") + program : program + QStringLiteral("[*]");
    }
    QString name = QFileInfo(currentFile).fileName();
    if (kind == CurrentFileKind::DeviceFile)
        name += QStringLiteral(" (Import)");
    return name + QStringLiteral("[*] – ") + program;
}
