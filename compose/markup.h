#pragma once

#include <QString>

#include <array>

// The log markup: colour, bold and emphasis tags, stored literally in every text. These
// are the text operations the editors apply to a selection; each returns the replacement.
namespace Markup {

struct Colour
{
    QString name; // as the templates dialog lists it, with a leading blank
    QString open; // empty for " Automatisch"
    QString close;
    quint32 swatch; // 0xRRGGBB
};

inline constexpr int ColourCount = 11;
const std::array<Colour, ColourCount> &Colours();

// Removes the first of each colour's opening tags (and then the first closing tag of
// that colour) and, for index 1 to 10, wraps the text in that colour's tags.
QString ApplyTemplateColour(const QString &text, int index);

// Removes the first "[b]" and "[/b]" when there is a "[b]", else wraps; empty text stays.
QString ToggleBold(const QString &text);
QString ToggleEmphasis(const QString &text);

// The notes editor's colour menu: "Schwarz" strips, the others wrap.
struct NotesColour
{
    QString caption;
    QString open; // empty for "Schwarz"
    QString close;
};
const std::array<NotesColour, 5> &NotesColours();

QString WrapNotesColour(const QString &text, const NotesColour &colour);
// Removes every red, yellow, blue and purple tag, in any letter case.
QString StripNotesColours(const QString &text);
// What the menu entry does: strip for "Schwarz", wrap for the others.
QString ApplyNotesColour(const QString &text, const NotesColour &colour);

} // namespace Markup
