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

// One switch per log type deciding which new entries start marked for upload
// and which boxes the list ticks. Member names follow the record's parameters.
struct TypeFilter
{
    bool bFd = true;
    bool bDNF = true;
    bool bWR = true;
    bool bNA = true;
    bool bNM = true;
    bool bWA = true;
    bool bAD = true;
    bool bWC = true;

    bool isOn(int logTypeIndex) const;
    void setOn(int logTypeIndex, bool on);

    friend bool operator==(const TypeFilter &a, const TypeFilter &b);
};
