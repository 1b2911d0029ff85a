/*
 * Builds one side's list of blocks from the first folder that holds its file. The remembered block
 * is the first entry, and the file's name and text pairs follow it. When the file is missing or
 * unreadable, only that first entry remains and the message is set.
 */
#include "compose/textblocks.h"

#include "records/userfile.h"
#include "support/textdecoding.h"

#include <QDir>
#include <QFileInfo>

QString TextBlockFileName(TextBlockSide side)
{
    return side == TextBlockSide::Header ? QStringLiteral("kopf.txt") : QStringLiteral("fuss.txt");
}

TextBlocks LoadTextBlocks(TextBlockSide side, const QString &remembered, const QStringList &folders)
{
    TextBlocks result;
    // This entry is pushed before any step can fail, so index 0 is the remembered block on every
    // return path; the dialog's Load selects index 0 for that reason.
    result.blocks.push_back({QStringLiteral("letzter Eintrag"), remembered});

    const QString name = TextBlockFileName(side);
    QString path;
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        result.error = QStringLiteral("Datei '%1' nicht vorhanden").arg(name);
        return result;
    }
    const QByteArray bytes = ReadUserFile(path, &result.error);
    if (!result.error.isEmpty())
        return result;
    const QStringList lines = SplitLines(DecodeTextFile(bytes));
    if (lines.size() % 2 != 0)
        return result;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        result.blocks.push_back({lines[i], lines[i + 1]});
    return result;
}

QStringList TextBlockFolders(const QString &settingsFolder, const QString &applicationFolder)
{
    return {QDir::currentPath(), settingsFolder, applicationFolder};
}
