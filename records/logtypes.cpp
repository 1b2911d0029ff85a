/*
 * Holds the fixed list of log type names and matches a type text to its position there, first
 * exactly, then ignoring case. LogType values index the same list, and the found types are told
 * apart by index.
 */
#include "records/logtypes.h"

namespace {

std::array<QString, LogTypeCount> upperNames()
{
    // Upper-case copies in the same order, so upper[i] matches names[i].
    std::array<QString, LogTypeCount> upper;
    for (int i = 0; i < LogTypeCount; ++i)
        upper[i] = LogTypeNames()[i].toUpper();
    return upper;
}

} // namespace

const std::array<QString, LogTypeCount> &LogTypeNames()
{
    // LogTypeName and IsFoundTypeIndex read positions in this array as LogType values, so its
    // order fixes which name each value has.
    static const std::array<QString, LogTypeCount> names = {
        QStringLiteral("Found it"),       QStringLiteral("Didn't find it"),     QStringLiteral("Write Note"),
        QStringLiteral("Needs Archived"), QStringLiteral("Needs Maintenance"),  QStringLiteral("Will Attend"),
        QStringLiteral("Attended"),       QStringLiteral("WebCam Photo taken"),
    };
    return names;
}

QString LogTypeName(LogType type)
{
    return LogTypeNames()[static_cast<int>(type)];
}

int LogTypeIndex(QStringView typ)
{
    static const std::array<QString, LogTypeCount> upper = upperNames();
    // Types are short; the common case (an exact name) needs no allocation.
    const auto &names = LogTypeNames();
    for (int i = 0; i < LogTypeCount; ++i) {
        if (typ == names[i])
            return i;
    }
    // Only an inexact text pays for the copy: "FOUND IT" misses the first loop and matches index 0
    // here, while "Found  it" with two blanks matches nothing.
    const QString typUpper = typ.toString().toUpper();
    for (int i = 0; i < LogTypeCount; ++i) {
        if (typUpper == upper[i])
            return i;
    }
    return NoLogType;
}

bool IsFoundTypeIndex(int index)
{
    // NoLogType and every other index give false.
    return index == int(LogType::FoundIt) || index == int(LogType::Attended) ||
           index == int(LogType::WebCamPhotoTaken);
}

bool IsFoundType(QStringView typ)
{
    return IsFoundTypeIndex(LogTypeIndex(typ));
}
