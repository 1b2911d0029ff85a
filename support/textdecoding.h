#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes);

// Text files the user hands in: UTF-8, UTF-16LE or UTF-16BE when a byte-order mark says
// so (the mark itself is dropped), Windows-1252 otherwise.
QString DecodeByByteOrderMark(QByteArrayView bytes);

// Splits at CR LF, lone CR and lone LF. A line break at the very end starts no further line.
QStringList SplitLines(QStringView text);
