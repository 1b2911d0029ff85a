#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes);

// UTF-8, UTF-16LE or UTF-16BE when a byte-order mark says so (the mark itself is
// dropped), Windows-1252 otherwise: files this program wrote.
QString DecodeByByteOrderMark(QByteArrayView bytes);

// Text files people and other programs write: as DecodeByByteOrderMark, but without a
// mark, bytes that are valid UTF-8 with letters beyond ASCII are UTF-8, as today's editors
// write it (8-bit text practically never forms valid UTF-8).
QString DecodeTextFile(QByteArrayView bytes);

bool IsUtf8BeyondAscii(QByteArrayView bytes);

// Every line break as CR LF: lone CRs and LFs become CR LF.
QString NormalizeLineBreaks(const QString &text);

// Splits at CR LF, lone CR and lone LF. A line break at the very end starts no further line.
QStringList SplitLines(QStringView text);
