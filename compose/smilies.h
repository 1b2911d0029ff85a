#pragma once

#include <QString>

#include <vector>

// The smilie codes of the log markup and their pictures, which lie in the folder
// "Smilies" of the application folder. The stored names separate folder and file with a
// backslash; ImagePath maps them to the platform.
struct Smilie
{
    QString code;      // "[:)]"
    QString imageFile; // "Smilies\icon_smile_found.gif"
};

// All 28 codes, aliases included, in the order the preview replaces them.
const std::vector<Smilie> &SmiliesInConversionOrder();

// The 20 codes the palette offers, each with its place and label.
struct PaletteSmilie
{
    int column; // 0 left, 1 right
    int row;    // 0 to 9, top to bottom
    QString label;
    QString code;
};
const std::vector<PaletteSmilie> &PaletteSmilies();

// The picture of a log type (index in log type order), as the list, the type box and the
// preview show it: "Smilies\icon_smile_found.gif" for "Found it".
QString LogTypeImageFile(int logTypeIndex);

// The stored name ("Smilies\x.gif") as a path below the application folder.
QString ImagePath(const QString &applicationFolder, const QString &storedName);
