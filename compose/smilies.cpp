/*
 * Holds the fixed tables that tie each smilie code to its picture: one in the order codes are
 * replaced, one in the layout the palette shows. It also has helpers that name a log type's
 * picture and turn a stored name into a real path. Each table is a function-local static built on
 * first call and returned by reference, so a caller may keep the reference for the whole run.
 * Stored names always begin with the folder "Smilies" and a backslash, and only ImagePath converts
 * them for the file system.
 */
#include "compose/smilies.h"

#include <QDir>

namespace {

// Adds the folder prefix so the tables list only file names: ("[8]", "icon_smile_8ball.gif") gives
// imageFile "Smilies\icon_smile_8ball.gif".
Smilie smilie(const char *code, const char *file)
{
    return {QString::fromLatin1(code), QStringLiteral("Smilies\\") + QString::fromLatin1(file)};
}

} // namespace

const std::vector<Smilie> &SmiliesInConversionOrder()
{
    // Every code is bracketed and holds no bracket inside, so none is part of another
    // and the order only decides between aliases of one picture.
    static const std::vector<Smilie> smilies = {
        smilie("[8D]", "icon_smile_cool.gif"),       smilie("[:D]", "icon_smile_big.gif"),
        smilie("[:d]", "icon_smile_big.gif"),        smilie("[;)]", "icon_smile_wink.gif"),
        smilie("[:)]", "icon_smile_found.gif"),      smilie("[^]", "icon_smile_approve.gif"),
        smilie("[:o]", "icon_smile_shock.gif"),      smilie("[:O]", "icon_smile_shock.gif"),
        smilie("[:o)]", "icon_smile_clown.gif"),     smilie("[:O)]", "icon_smile_clown.gif"),
        smilie("[:i]", "icon_smile_blush.gif"),      smilie("[:I]", "icon_smile_blush.gif"),
        smilie("[:p]", "icon_smile_tongue.gif"),     smilie("[:P]", "icon_smile_tongue.gif"),
        smilie("[b)]", "icon_smile_blackeye.gif"),   smilie("[B)]", "icon_smile_blackeye.gif"),
        smilie("[:x]", "icon_smile_kisses.gif"),     smilie("[:X]", "icon_smile_kisses.gif"),
        smilie("[}:)]", "icon_smile_evil.gif"),      smilie("[8]", "icon_smile_8ball.gif"),
        smilie("[:(]", "icon_smile_sad.gif"),        smilie("[8)]", "icon_smile_shy.gif"),
        smilie("[:(!]", "icon_smile_angry.gif"),     smilie("[xx(]", "icon_smile_dead.gif"),
        smilie("[|)]", "icon_smile_sleepy.gif"),     smilie("[v]", "icon_smile_dissapprove.gif"),
        smilie("[V]", "icon_smile_dissapprove.gif"), smilie("[?]", "icon_smile_question.gif"),
    };
    return smilies;
}

const std::vector<PaletteSmilie> &PaletteSmilies()
{
    // Twenty entries in two columns of ten. Every code here also appears in
    // SmiliesInConversionOrder. Where a picture has two codes, the palette offers one of them,
    // such as "[:O]" rather than "[:o]".
    static const std::vector<PaletteSmilie> palette = {
        {0, 0, QStringLiteral("smilie"), QStringLiteral("[:)]")},
        {0, 1, QStringLiteral("big smilie"), QStringLiteral("[:D]")},
        {0, 2, QStringLiteral("cool"), QStringLiteral("[8D]")},
        {0, 3, QStringLiteral("blush"), QStringLiteral("[:I]")},
        {0, 4, QStringLiteral("tongue"), QStringLiteral("[:P]")},
        {0, 5, QStringLiteral("evil"), QStringLiteral("[}:)]")},
        {0, 6, QStringLiteral("wink"), QStringLiteral("[;)]")},
        {0, 7, QStringLiteral("clown"), QStringLiteral("[:o)]")},
        {0, 8, QStringLiteral("black eye"), QStringLiteral("[B)]")},
        {0, 9, QStringLiteral("eightball"), QStringLiteral("[8]")},
        {1, 0, QStringLiteral("frown"), QStringLiteral("[:(]")},
        {1, 1, QStringLiteral("shy"), QStringLiteral("[8)]")},
        {1, 2, QStringLiteral("shocked"), QStringLiteral("[:O]")},
        {1, 3, QStringLiteral("angry"), QStringLiteral("[:(!]")},
        {1, 4, QStringLiteral("dead"), QStringLiteral("[xx(]")},
        {1, 5, QStringLiteral("sleepy"), QStringLiteral("[|)]")},
        {1, 6, QStringLiteral("kisses"), QStringLiteral("[:X]")},
        {1, 7, QStringLiteral("approve"), QStringLiteral("[^]")},
        {1, 8, QStringLiteral("disapprove"), QStringLiteral("[V]")},
        {1, 9, QStringLiteral("question"), QStringLiteral("[?]")},
    };
    return palette;
}

QString LogTypeImageFile(int logTypeIndex)
{
    // Eight names, one for each index from 0 to 7. logTypeIndex indexes this array directly, so it
    // must stay inside that range.
    static const char *const files[] = {"icon_smile_found.gif", "icon_sad.gif",         "icon_note.gif",
                                        "icon_remove.gif",      "icon_needsmaint.gif",  "icon_rsvp.gif",
                                        "icon_attended.gif",    "icon_camera.gif"};
    // Index 2, for example, gives "Smilies\icon_note.gif".
    return QStringLiteral("Smilies\\") + QLatin1String(files[logTypeIndex]);
}

QString ImagePath(const QString &applicationFolder, const QString &storedName)
{
    // Backslashes become slashes, which QDir accepts on every platform. filePath then joins the
    // name under applicationFolder: "Smilies\icon_sad.gif" with folder "/opt/app" gives
    // "/opt/app/Smilies/icon_sad.gif". An absolute storedName comes back from filePath unchanged.
    QString relative = storedName;
    relative.replace(u'\\', u'/');
    return QDir(applicationFolder).filePath(relative);
}
