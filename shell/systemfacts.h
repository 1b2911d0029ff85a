#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// What the information dialog tells about the system it runs on.

struct OsVersionInfo
{
    enum class Platform
    {
        Win32s,
        Windows95,
        WindowsNT,
        Linux,
    };
    Platform platform = Platform::Linux;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString serviceText;
    int nativeArchitecture = 0; // 9: 64-bit x86
    QString name;               // Linux: os-release's PRETTY_NAME
    QString kernelVersion;      // Linux: the kernel release
};

// The system's name, then, as asked, its version numbers, build and service text. On
// Linux the kernel release stands where the numbers stand; it has no build of its own.
QString OperatingSystemName(const OsVersionInfo &info, bool withVersion, bool withBuild,
                            bool withServicePack);

// The PRETTY_NAME of an os-release file, its quotes and escapes resolved; "Linux" when it
// has none, as the file's own rules say.
QString PrettyNameFromOsRelease(const QByteArray &osRelease);

// The running system: /etc/os-release (else /usr/lib/os-release) and the kernel release.
OsVersionInfo CurrentOperatingSystem();

struct MemoryFigures
{
    quint64 physicalTotal = 0; // bytes
    quint64 physicalAvailable = 0;
    quint64 swapTotal = 0;
    quint64 swapAvailable = 0;
};

// MemTotal, MemAvailable, SwapTotal and SwapFree of /proc/meminfo; none when one is missing.
std::optional<MemoryFigures> MemoryFromMeminfo(const QByteArray &meminfo);
// The figures now, or the German reason why they cannot be had.
std::optional<MemoryFigures> CurrentMemory(QString *error);

// Bytes as whole kilobytes with the locale's thousands separators: "8.388.608 KB".
QString MemoryText(quint64 bytes, const QLocale &locale = QLocale());

// The first of the desktops' system monitors found in searchPaths (the PATH when empty).
QString FindSystemMonitor(const QStringList &searchPaths = {});

// The text of the error box for a result of the system's "open" operation; codes above 32
// are no error.
QString ShellErrorText(int code);
