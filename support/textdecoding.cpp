/*
 * Turns file bytes into QString and splits or normalizes their line breaks. DecodeTextFile tests
 * for unmarked UTF-8 with IsUtf8BeyondAscii and otherwise hands off to DecodeByByteOrderMark,
 * which drops a mark or falls back to Windows1252::decode.
 */
#include "support/textdecoding.h"

#include "support/windows1252.h"

#include <QStringDecoder>

#include <algorithm>

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString DecodeByByteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringConverter::Utf16BE, bytes.sliced(2));
    return Windows1252::decode(bytes);
}

QString DecodeTextFile(QByteArrayView bytes)
{
    // A marked file always goes by its mark, even when the bytes after it would also pass as
    // UTF-8.
    const bool marked =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked && IsUtf8BeyondAscii(bytes))
        return Decode(QStringConverter::Utf8, bytes);
    return DecodeByByteOrderMark(bytes);
}

bool IsUtf8BeyondAscii(QByteArrayView bytes)
{
    // Pure ASCII yields false, so such files reach Windows-1252, which decodes ASCII the same way.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    return !utf8.hasError();
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // CR followed by LF is one break, so "a\r\nb" gives "a" and "b" with no empty line
        // between.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Trailing text without a break still becomes a line; "a\n" gives only "a".
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QString NormalizeLineBreaks(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString result;
    // One sixteenth extra for lone breaks that grow to two characters.
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            result += QLatin1String("\r\n");
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}
