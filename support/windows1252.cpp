/*
 * Maps between QString and the code page's single bytes: decode looks bytes 0x80 to 0x9F up in
 * HighControls and passes every other byte through as its own code, while encode and canEncode use
 * byteFor, which inverts that table by a linear search.
 */
#include "support/windows1252.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0 when the character has no byte.
unsigned char byteFor(char16_t c)
{
    // Here the character's code is its byte; U+00E4 gives 0xE4.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

} // namespace

namespace Windows1252 {

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? HighControls[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray encode(QStringView text, bool *fits)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool allFit = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const unsigned char b = byteFor(c);
        // byteFor returns 0 both for U+0000 and for no byte, so U+0000 is let through here as byte
        // 0.
        if (b != 0 || c == 0) {
            bytes.append(static_cast<char>(b));
            continue;
        }
        allFit = false;
        bytes.append('?');
        // A surrogate pair is one character and so yields one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (fits)
        *fits = allFit;
    return bytes;
}

bool canEncode(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() != 0 && byteFor(c.unicode()) == 0)
            return false;
    }
    return true;
}

QString roundTrip(QStringView text)
{
    return decode(encode(text));
}

} // namespace Windows1252
