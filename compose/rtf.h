#pragma once

#include <QByteArray>
#include <QString>

// Templates are stored as RTF; only their plain text matters, formatting is dropped.
namespace Rtf {

// True when the bytes begin an RTF document: "{\rtf", after optional blanks/line breaks
// (and an optional UTF-8 byte-order mark).
bool IsRtf(QByteArrayView bytes);

// The plain text of an RTF document. Paragraph marks (\par) and line breaks (\line) become
// CR LF; the one paragraph mark that ends the document (word processors write \par after the
// last paragraph) adds no empty line. Never fails: damaged or truncated RTF yields what can be read.
QString PlainText(QByteArrayView rtf);

// An RTF document whose plain text (read back with PlainText) is exactly `text`; lines are
// split at CR LF, lone CR and lone LF, and come back joined with CR LF.
QByteArray Document(QStringView text);

} // namespace Rtf
