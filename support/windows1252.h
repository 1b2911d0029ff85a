#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte code page that stands for the system's ANSI code page
// everywhere in the program. Written by hand rather than through ICU so that every byte
// maps to exactly one character (the five unassigned bytes to their C1 controls, as
// Windows does) and unencodable characters become '?', the code page's substitute.
namespace Windows1252 {

QString decode(QByteArrayView bytes);

// Characters the code page cannot hold become '?'; a character outside the Basic
// Multilingual Plane becomes one '?'. *fits tells whether nothing was substituted.
QByteArray encode(QStringView text, bool *fits = nullptr);

bool canEncode(QStringView text);

// The text as it comes back after a round trip through the code page.
QString roundTrip(QStringView text);

} // namespace Windows1252
