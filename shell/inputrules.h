#pragma once

#include <QString>

#include <optional>

// What the one-line fields make of what the user typed, before it reaches the entry.

// The editor panel's time field: "930" becomes "9:30", "1230" becomes "12:30". Only digits
// are completed: "9:30" is already a time and stays as typed.
QString CompleteTime(const QString &typed);

// The new field note dialog's time field: "930" becomes "09:30", "1230" becomes "12:30".
QString CompleteNewNoteTime(const QString &typed);

// The new field note dialog's date field, told by its length: 6 characters get the
// century, 6 and 8 get hyphens, 10 stay. Nothing for any other length, and nothing when
// the result is no day of the calendar ("2024-13-45").
std::optional<QString> CompleteNewNoteDate(const QString &typed);

// What a field that takes a whole number says about a text that is none.
QString NotAnIntegerMessage(const QString &text);
