/*
 * Gathers what the information dialog shows about the host: a display name for the operating
 * system, memory figures, a system monitor program and the German text for an open operation's
 * error code. The parsers work on bytes they are given, and CurrentOperatingSystem and
 * CurrentMemory only read the files and pass their contents on. The Windows names come only from
 * the fields of an OsVersionInfo filled in by the caller. CurrentOperatingSystem sets only the
 * Linux name and kernel release, leaving the platform at its Linux default.
 */
#include "shell/systemfacts.h"

#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cmath>

namespace {

// Maps the platform and version numbers to a name. Combinations not listed give an empty string,
// so OperatingSystemName then holds only the bracketed parts. The Windows 95 family names end in a
// space, and for minor 0 the service text sits between the name and that space.
QString windowsName(const OsVersionInfo &info)
{
    using Platform = OsVersionInfo::Platform;
    switch (info.platform) {
    case Platform::Win32s:
        return QStringLiteral("Win32s unter Windows 3.x");
    case Platform::Windows95:
        if (info.minor == 0)
            return QStringLiteral("Windows 95 ") + info.serviceText + QStringLiteral(" ");
        // Service text "A" tells 98SE from 98 when minor is 10.
        if (info.minor == 10)
            return info.serviceText == QLatin1String("A") ? QStringLiteral("Windows 98SE ")
                                                          : QStringLiteral("Windows 98 ");
        if (info.minor == 90)
            return QStringLiteral("Windows ME ");
        return QString();
    case Platform::WindowsNT:
        if (info.major == 3 || info.major == 4)
            return QStringLiteral("Windows NT");
        if (info.major == 5 && info.minor == 0)
            return QStringLiteral("Windows 2000");
        if (info.major == 5 && info.minor == 1)
            return QStringLiteral("Windows XP");
        if (info.major == 6 && info.minor == 0)
            return QStringLiteral("Windows Vista");
        // A native architecture of 9 (64-bit x86, as the header's field says) picks the x64 name.
        if (info.major == 6 && info.minor == 1)
            return info.nativeArchitecture == 9 ? QStringLiteral("Windows 7 x64 Edition")
                                                : QStringLiteral("Windows 7");
        return QString();
    case Platform::Linux:
        return info.name;
    }
    return QString();
}

} // namespace

// Example: NT 6.1, build 7601, service text "Service Pack 1" and all three flags give "Windows 7
// (6.1) (Build: 7601) (Service Pack 1)". On Linux the kernel release fills the first brackets and
// no build is added.
QString OperatingSystemName(const OsVersionInfo &info, bool withVersion, bool withBuild, bool withServicePack)
{
    const bool onLinux = info.platform == OsVersionInfo::Platform::Linux;
    QString name = windowsName(info);
    if (withVersion) {
        name += QStringLiteral(" (") +
                (onLinux ? info.kernelVersion
                         : QString::number(info.major) + u'.' + QString::number(info.minor)) +
                u')';
    }
    if (withBuild && !onLinux)
        name += QStringLiteral(" (Build: ") + QString::number(info.build) + u')';
    if (withServicePack && !info.serviceText.isEmpty())
        name += QStringLiteral(" (") + info.serviceText + u')';
    return name;
}

QString PrettyNameFromOsRelease(const QByteArray &osRelease)
{
    // Each line is trimmed, so indented keys still match. The first PRETTY_NAME whose value is not
    // empty after unquoting wins, and later lines are not looked at.
    for (QByteArray line : osRelease.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith("PRETTY_NAME="))
            continue;
        // 12 is the length of "PRETTY_NAME=".
        QByteArray value = line.mid(12);
        // Quotes are removed only when the same quote opens and closes the value; a lone or
        // mismatched quote stays part of the name.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            const char quote = value.front();
            value = value.mid(1, value.size() - 2);
            // Only double-quoted values resolve backslash escapes: each backslash keeps the byte
            // after it, so A \"B\" becomes A "B", and a final lone backslash is kept.
            // Single-quoted values are taken literally.
            if (quote == '"') {
                QByteArray plain;
                for (qsizetype i = 0; i < value.size(); ++i) {
                    if (value[i] == '\\' && i + 1 < value.size())
                        ++i;
                    plain += value[i];
                }
                value = plain;
            }
        }
        const QString name = QString::fromUtf8(value).trimmed();
        if (!name.isEmpty())
            return name;
    }
    // Also reached with empty input, as when neither os-release file could be opened.
    return QStringLiteral("Linux");
}

OsVersionInfo CurrentOperatingSystem()
{
    OsVersionInfo info;
    QByteArray osRelease;
    // Only the first file that opens is read, at most 64 KiB of it, even when it has no
    // PRETTY_NAME.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file{QLatin1String(path)};
        if (file.open(QIODevice::ReadOnly)) {
            osRelease = file.read(64 * 1024);
            break;
        }
    }
    info.name = PrettyNameFromOsRelease(osRelease);
    info.kernelVersion = QSysInfo::kernelVersion();
    return info;
}

std::optional<MemoryFigures> MemoryFromMeminfo(const QByteArray &meminfo)
{
    std::optional<quint64> total, available, swapTotal, swapFree;
    // Example: "MemTotal:   16384 kB" gives the key "MemTotal", the parts "16384" and "kB", and
    // 16777216 bytes. Lines without a colon or a number after it are skipped, a value with no unit
    // is taken as bytes, and a repeated key keeps its last value.
    for (const QByteArray &line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        // The kernel writes "kB" and means 1024 bytes.
        const quint64 bytes = parts.value(1) == "kB" ? value * 1024 : value;
        if (key == "MemTotal")
            total = bytes;
        else if (key == "MemAvailable")
            available = bytes;
        else if (key == "SwapTotal")
            swapTotal = bytes;
        else if (key == "SwapFree")
            swapFree = bytes;
    }
    // All four keys must be present; zero values are accepted.
    if (!total || !available || !swapTotal || !swapFree)
        return std::nullopt;
    return MemoryFigures{*total, *available, *swapTotal, *swapFree};
}

std::optional<MemoryFigures> CurrentMemory(QString *error)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    std::optional<MemoryFigures> figures;
    if (file.open(QIODevice::ReadOnly))
        figures = MemoryFromMeminfo(file.readAll());
    // A file that cannot be opened and one that lacks a key both end here; error is written only
    // then, and only when a pointer was given.
    if (!figures && error)
        *error = QStringLiteral("Die Speicherangaben des Systems können nicht gelesen werden.");
    return figures;
}

QString MemoryText(quint64 bytes, const QLocale &locale)
{
    // Group separators are forced on even when the caller's locale omits them. The count rounds to
    // the nearest kilobyte, so 1536 bytes gives "2 KB".
    QLocale withSeparators = locale;
    withSeparators.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return withSeparators.toString(std::round(double(bytes) / 1024.0), 'f', 0) + QStringLiteral(" KB");
}

QString FindSystemMonitor(const QStringList &searchPaths)
{
    // The list order is the preference: the first program found wins, and an empty string means
    // none was found.
    for (const char *program : {"gnome-system-monitor", "plasma-systemmonitor", "xfce4-taskmanager"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(program), searchPaths);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString ShellErrorText(int code)
{
    // Codes not listed, among them every code above 32, give an empty string.
    switch (code) {
    case 0:
        return QStringLiteral(
            "Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig");
    case 2:
        return QStringLiteral("Datei wurde nicht gefunden.");
    case 3:
        return QStringLiteral("Verzeichnis wurde nicht gefunden.");
    case 5:
        return QStringLiteral(
            "Fehler beim gemeinsamen Zugriff auf eine Datei im Netz oder Fehler beim Zugriff "
            "auf eine gesperrte Datei im Netz.");
    case 6:
        return QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an.");
    case 8:
        return QStringLiteral("Zuwenig Speicher, um die Anwendung zu starten.");
    case 10:
        return QStringLiteral("Falsche Windows-Version.");
    case 11:
        return QStringLiteral(
            "Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der EXE-Datei.");
    case 12:
        return QStringLiteral("Anwendung für ein anderes Betriebssystem.");
    case 13:
        return QStringLiteral("Anwendung für MS-DOS 4.0.");
    case 14:
        return QStringLiteral("Typ der ausführbaren Datei unbekannt.");
    case 15:
        return QStringLiteral(
            "Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden.");
    case 16:
        return QStringLiteral(
            "Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, "
            "die nicht als nur lesbar gekennzeichnet waren, zu laden.");
    case 19:
        return QStringLiteral(
            "Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert "
            "werden, bevor sie geladen werden kann.");
    case 20:
        return QStringLiteral(
            "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um "
            "die Anwendung auszuführen, war beschädigt.");
    default:
        return QString();
    }
}
