/*
 * Completes what was typed into the time and date fields. Times gain a colon by their digit count;
 * dates gain a century and hyphens and are checked against the calendar. Input that no rule fits
 * comes back unchanged, or as nothing for dates.
 */
#include "shell/inputrules.h"

#include <QDate>

#include <algorithm>

namespace {

// True for an empty text as well: "" passes, then matches no length and comes back as typed.
bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString CompleteTime(const QString &typed)
{
    // A typed colon already separates hours and minutes: "9:30" must not become "9::30".
    if (!allDigits(typed))
        return typed;
    if (typed.size() == 3)
        return typed.left(1) + u':' + typed.mid(1);
    if (typed.size() == 4)
        return typed.left(2) + u':' + typed.mid(2);
    return typed;
}

QString CompleteNewNoteTime(const QString &typed)
{
    if (!allDigits(typed))
        return typed;
    // "930" becomes "0" + "9" + ":" + "30" = "09:30", where CompleteTime would give "9:30".
    if (typed.size() == 3)
        return u'0' + typed.left(1) + u':' + typed.mid(1);
    if (typed.size() == 4)
        return typed.left(2) + u':' + typed.mid(2);
    return typed;
}

std::optional<QString> CompleteNewNoteDate(const QString &typed)
{
    QString date = typed;
    // "240315" gains "20" to become "20240315". Hyphens at 4 and then 7 (counted after the first)
    // give "2024-03-15". Ten characters are only checked, not reshaped.
    switch (date.size()) {
    case 6:
        date.prepend(QLatin1String("20"));
        [[fallthrough]];
    case 8:
        date.insert(4, u'-');
        date.insert(7, u'-');
        break;
    case 10:
        break;
    default:
        return std::nullopt;
    }
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return std::nullopt;
    return date;
}

QString NotAnIntegerMessage(const QString &text)
{
    return QStringLiteral("''%1'' ist kein gültiger Integer-Wert").arg(text);
}
