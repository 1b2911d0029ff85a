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

// Exact, case-sensitive match: the marking rule, the choice of template, the editor's type box.
int LogTypeIndexExact(QStringView typ);

// Match after upper-casing both sides: the list view fill, the ticks and the removal.
int LogTypeIndexUpper(QStringView typ);

bool IsFoundTypeIndex(int index);

// "Found it", "Attended" and "WebCam Photo taken", compared exactly.
bool IsFoundTypeExact(QStringView typ);

// One switch per log type, in log type order, deciding which new entries start marked
// for upload and which boxes the list ticks. All on unless the user switched one off.
struct TypeFilter
{
    std::array<bool, LogTypeCount> on = {true, true, true, true, true, true, true, true};

    bool isOn(int logTypeIndex) const { return on[logTypeIndex]; }
    void setOn(int logTypeIndex, bool value) { on[logTypeIndex] = value; }

    friend bool operator==(const TypeFilter &a, const TypeFilter &b) { return a.on == b.on; }
};
