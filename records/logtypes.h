#pragma once

#include <QString>

#include <array>

// The eight log types, in the order that gives their index: icon, combo box and filter position.
enum class LogType
{
    FoundIt,
    DidntFindIt,
    WriteNote,
    NeedsArchived,
    NeedsMaintenance,
    WillAttend,
    Attended,
    WebCamPhotoTaken,
};

inline constexpr int LogTypeCount = 8;
inline constexpr int NoLogType = -1;

const std::array<QString, LogTypeCount> &LogTypeNames();
QString LogTypeName(LogType type);

// The one matching rule, after upper-casing both sides: devices write "Write note" for
// "Write Note", and every part of the program must take it for the same type. NoLogType
// when the text names none of the eight.
int LogTypeIndex(QStringView typ);

bool IsFoundTypeIndex(int index);

// "Found it", "Attended" and "WebCam Photo taken", by the same rule.
bool IsFoundType(QStringView typ);

// One switch per log type, in log type order, deciding which entries start marked for
// upload when they are made (import, "GC+"). All on unless the user switched one off.
struct TypeFilter
{
    std::array<bool, LogTypeCount> on = {true, true, true, true, true, true, true, true};

    bool isOn(int logTypeIndex) const { return on[logTypeIndex]; }
    void setOn(int logTypeIndex, bool value) { on[logTypeIndex] = value; }

    friend bool operator==(const TypeFilter &a, const TypeFilter &b) { return a.on == b.on; }
};
