/*
 * Provides string operations that add or remove markup tags around an editor's selection: bold,
 * emphasis, and colours from two fixed tables. Toggling and template colouring first split off a
 * single trailing CR, work on the rest and then put the CR back. Each table is a function-local
 * static built on first use; an entry with empty tags stands for "no colour". Everything else
 * works on copies and keeps no state.
 */
#include "compose/markup.h"

namespace {

// An editor's selection that ends a paragraph ends with one CR; the operations work on
// the text without it and put it back after.
struct LineEnd
{
    QString text;
    bool hadCr = false;
};

LineEnd withoutLineEnd(const QString &text)
{
    // Only a CR at the very end counts: "ab\r" gives {"ab", true}, while "a\rb\r" has its first CR
    // at 1 and is returned unchanged with false.
    const qsizetype firstCr = text.indexOf(u'\r');
    if (firstCr >= 0 && firstCr == text.size() - 1)
        return {text.left(firstCr), true};
    return {text, false};
}

QString restoreLineEnd(QString text, bool hadCr)
{
    if (hadCr)
        text += u'\r';
    return text;
}

void removeFirst(QString &text, const QString &tag)
{
    // Only the first occurrence is removed; a missing tag leaves the text unchanged.
    const qsizetype at = text.indexOf(tag);
    if (at >= 0)
        text.remove(at, tag.size());
}

QString toggle(const QString &text, const QString &open, const QString &close)
{
    // Empty text stays empty instead of becoming a bare tag pair.
    if (text.isEmpty())
        return text;
    auto [s, hadCr] = withoutLineEnd(text);
    // Any open tag in the text counts as "on": "[b]x[/b]" becomes "x", "x" becomes "[b]x[/b]", and
    // "a[b]c" loses only its "[b]".
    if (s.contains(open)) {
        removeFirst(s, open);
        removeFirst(s, close);
    } else {
        s = open + s + close;
    }
    return restoreLineEnd(s, hadCr);
}

} // namespace

namespace Markup {

const std::array<Colour, ColourCount> &Colours()
{
    // Entry 0 has empty tags and is skipped when stripping; indices 1 to ColourCount-1 carry tags.
    static const std::array<Colour, ColourCount> colours = {{
        {QStringLiteral(" Automatisch"), {}, {}, 0x010101},
        {QStringLiteral(" Schwarz"), QStringLiteral("[black]"), QStringLiteral("[/black]"), 0x010101},
        {QStringLiteral(" Blau"), QStringLiteral("[blue]"), QStringLiteral("[/blue]"), 0x0000FE},
        {QStringLiteral(" Rot"), QStringLiteral("[red]"), QStringLiteral("[/red]"), 0xFE0000},
        {QStringLiteral(" Purpur"), QStringLiteral("[purple]"), QStringLiteral("[/purple]"), 0x980065},
        {QStringLiteral(" Rosa"), QStringLiteral("[pink]"), QStringLiteral("[/pink]"), 0xFECCFF},
        {QStringLiteral(" Orange"), QStringLiteral("[orange]"), QStringLiteral("[/orange]"), 0xFF6600},
        {QStringLiteral(" Gold"), QStringLiteral("[gold]"), QStringLiteral("[/gold]"), 0xFECB00},
        {QStringLiteral(" Gelb"), QStringLiteral("[yellow]"), QStringLiteral("[/yellow]"), 0xFFFF00},
        {QStringLiteral(" Grün"), QStringLiteral("[green]"), QStringLiteral("[/green]"), 0x009900},
        {QStringLiteral(" Weiß"), QStringLiteral("[white]"), QStringLiteral("[/white]"), 0xFFFFFF},
    }};
    return colours;
}

QString ApplyTemplateColour(const QString &text, int index)
{
    auto [s, hadCr] = withoutLineEnd(text);
    for (int k = 1; k < ColourCount; ++k) {
        const Colour &colour = Colours()[k];
        // A closing tag goes only together with its opening tag.
        if (s.contains(colour.open)) {
            removeFirst(s, colour.open);
            removeFirst(s, colour.close);
        }
    }
    // Index 0 or an index out of range leaves the text only stripped; unlike toggle, empty text
    // with index 3 becomes "[red][/red]".
    if (index > 0 && index < ColourCount)
        s = Colours()[index].open + s + Colours()[index].close;
    return restoreLineEnd(s, hadCr);
}

QString ToggleBold(const QString &text)
{
    return toggle(text, QStringLiteral("[b]"), QStringLiteral("[/b]"));
}

QString ToggleEmphasis(const QString &text)
{
    return toggle(text, QStringLiteral("<em>"), QStringLiteral("</em>"));
}

const std::array<NotesColour, 5> &NotesColours()
{
    static const std::array<NotesColour, 5> colours = {{
        {QStringLiteral("Schwarz"), {}, {}},
        {QStringLiteral("Rot"), QStringLiteral("[red]"), QStringLiteral("[/red]")},
        {QStringLiteral("Gelb"), QStringLiteral("[yellow]"), QStringLiteral("[/yellow]")},
        {QStringLiteral("Blau"), QStringLiteral("[blue]"), QStringLiteral("[/blue]")},
        {QStringLiteral("Purpur"), QStringLiteral("[purple]"), QStringLiteral("[/purple]")},
    }};
    return colours;
}

QString WrapNotesColour(const QString &text, const NotesColour &colour)
{
    // Existing colour tags are neither checked nor removed, so wrapping twice nests the tags.
    return colour.open + text + colour.close;
}

QString StripNotesColours(const QString &text)
{
    QString s = text;
    for (const NotesColour &colour : NotesColours()) {
        if (colour.open.isEmpty())
            continue;
        // Every occurrence of each tag is removed, ignoring case, so "[RED]a[/red]" becomes "a";
        // ApplyTemplateColour removes only the first, case-sensitive match.
        s.remove(colour.open, Qt::CaseInsensitive);
        s.remove(colour.close, Qt::CaseInsensitive);
    }
    return s;
}

QString ApplyNotesColour(const QString &text, const NotesColour &colour)
{
    // An entry with empty tags, as the first one has, strips all notes colours; any other entry
    // wraps the text without stripping first.
    return colour.open.isEmpty() ? StripNotesColours(text) : WrapNotesColour(text, colour);
}

} // namespace Markup
