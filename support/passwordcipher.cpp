/*
 * Turns a password into printable text and back in two stages: a byte scrambler keyed by a 16-bit
 * value, then a packing into six-bit characters from the Base64 alphabet. EncryptText scrambles
 * and then encodes; DecryptText decodes and then unscrambles.
 */
#include "support/passwordcipher.h"

#include <array>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time; bytes outside the alphabet stay zero, so they decode as 'A' does.
constexpr std::array<quint8, 256> inverseAlphabet()
{
    std::array<quint8, 256> table{};
    for (quint8 i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = i;
    return table;
}
constexpr std::array<quint8, 256> Inverse = inverseAlphabet();

// The seed always advances with the enciphered byte, which makes both directions inverse.
quint16 nextSeed(quint16 seed, quint8 enciphered)
{
    // The product is unsigned and wraps, then it is cut back to 16 bits.
    return static_cast<quint16>((seed + enciphered) * 25432u + 93971u);
}

} // namespace

namespace CryptoTools {

QByteArray ScrambleBytes(QByteArrayView plain, quint16 key)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    quint16 seed = key;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the seed's high byte is mixed in. For example, key 0x1234 and first byte 0x41 give
        // 0x41 ^ 0x12 = 0x53.
        const auto c = static_cast<quint8>(static_cast<quint8>(plain[i]) ^ (seed >> 8));
        out[i] = static_cast<char>(c);
        seed = nextSeed(seed, c);
    }
    return out;
}

QByteArray UnscrambleBytes(QByteArrayView scrambled, quint16 key)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    quint16 seed = key;
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        // The seed advances with the scrambled input byte, the same byte ScrambleBytes fed it, so
        // both directions follow one seed sequence.
        const auto c = static_cast<quint8>(scrambled[i]);
        out[i] = static_cast<char>(c ^ (seed >> 8));
        seed = nextSeed(seed, c);
    }
    return out;
}

QByteArray EncodeGroups(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        // Five bytes make a group of three, which gives four characters, and a group of two, which
        // gives three: seven characters in all.
        const qsizetype groupSize = std::min<qsizetype>(3, bytes.size() - i);
        quint32 v = 0;
        for (qsizetype k = 0; k < groupSize; ++k)
            v |= quint32(static_cast<quint8>(bytes[i + k])) << (8 * k);
        // A group of n bytes needs n + 1 characters to carry its 8n bits.
        for (qsizetype k = 0; k <= groupSize; ++k)
            out.append(Alphabet[(v >> (6 * k)) & 63]);
    }
    return out;
}

QByteArray DecodeGroups(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        // Seven characters split into groups of four and three, which give back three bytes and
        // two.
        const qsizetype groupSize = std::min<qsizetype>(4, text.size() - i);
        quint32 v = 0;
        for (qsizetype k = 0; k < groupSize; ++k)
            v |= quint32(Inverse[static_cast<quint8>(text[i + k])]) << (6 * k);
        // A lone final character carries no whole byte and decodes to nothing.
        for (qsizetype k = 0; k < groupSize - 1; ++k)
            out.append(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    return out;
}

QByteArray EncryptText(QByteArrayView plain, quint16 key)
{
    return EncodeGroups(ScrambleBytes(plain, key));
}

QByteArray DecryptText(QByteArrayView stored, quint16 key)
{
    return UnscrambleBytes(DecodeGroups(stored), key);
}

} // namespace CryptoTools
