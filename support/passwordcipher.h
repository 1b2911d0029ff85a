#pragma once

#include <QByteArray>

// The keyed cipher that keeps the site password in the settings store as printable text.
// It hides the password from a casual look at the settings; it is not encryption that
// withstands an attacker, and the stored format is fixed by existing settings.
namespace CryptoTools {

inline constexpr quint16 SitePasswordKey = 47713;

QByteArray EncryptText(QByteArrayView plain, quint16 key);
QByteArray DecryptText(QByteArrayView stored, quint16 key);

QByteArray ScrambleBytes(QByteArrayView plain, quint16 key);
QByteArray UnscrambleBytes(QByteArrayView scrambled, quint16 key);

// Base64's alphabet, but each 3-byte group read little-endian, the low six bits first,
// and no '=' fill.
QByteArray EncodeGroups(QByteArrayView bytes);
QByteArray DecodeGroups(QByteArrayView text);

} // namespace CryptoTools
