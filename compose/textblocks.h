#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Ready-made headers and footers: a name and a one-line text each, from the text-block
// files the user keeps ("kopf.txt", "fuss.txt"), after the entry "letzter Eintrag" that
// holds the block the user confirmed last.
struct TextBlock
{
    QString name;
    QString text;
};

enum class TextBlockSide { Header, Footer };

QString TextBlockFileName(TextBlockSide side);

struct TextBlocks
{
    std::vector<TextBlock> blocks;
    // The German message to show when the file is missing or unreadable; the list then
    // holds "letzter Eintrag" only.
    QString error;
};

// Looks for the side's file in each folder in turn. Its lines pair up, name then text;
// a file with an odd number of lines, or none, adds no block, without a message.
TextBlocks LoadTextBlocks(TextBlockSide side, const QString &remembered, const QStringList &folders);

// Where the files are looked for: the working directory, then the user's settings
// folder, then the application folder, so that a start from a desktop menu finds them.
QStringList TextBlockFolders(const QString &settingsFolder, const QString &applicationFolder);
