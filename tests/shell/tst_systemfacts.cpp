/*
 * Tests the pure functions behind the system information: naming the operating system from an
 * OsVersionInfo, reading PRETTY_NAME from os-release text, taking memory figures from meminfo
 * text, formatting bytes as grouped KB in a given locale, choosing a system monitor, and mapping
 * shell error codes to messages. Every function takes its input as arguments, so rows supply
 * structs and text directly and nothing is read from the running system. The exception is
 * FindSystemMonitor, which searches a temporary folder. Runs without a GUI.
 */
#include "shell/systemfacts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets OsVersionInfo serve as a QTest data column and be read by QFETCH.
Q_DECLARE_METATYPE(OsVersionInfo)

namespace {

// Fills only the Windows fields; name and kernelVersion keep their defaults.
OsVersionInfo windows(OsVersionInfo::Platform platform, int major, int minor, int build = 0,
                      const QString &service = QString(), int architecture = 0)
{
    OsVersionInfo info;
    info.platform = platform;
    info.major = major;
    info.minor = minor;
    info.build = build;
    info.serviceText = service;
    info.nativeArchitecture = architecture;
    return info;
}

void makeProgram(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Read, write and execute for the owner only, so the file can be found as a program. On
    // failure, QVERIFY ends this helper and marks the test failed.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class TestSystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void operatingSystemName_data()
    {
        using P = OsVersionInfo::Platform;
        QTest::addColumn<OsVersionInfo>("info");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Win32s") << windows(P::Win32s, 3, 10) << false << "Win32s unter Windows 3.x";
        QTest::newRow("Windows 95 with service text")
            << windows(P::Windows95, 4, 0, 950, "B") << false << "Windows 95 B ";
        // In the Windows 95 family, minor 10 gives 98. The rows show 98SE for build 2222 with "A"
        // and plain 98 for another build with "B"; family names end with a space.
        QTest::newRow("Windows 98SE") << windows(P::Windows95, 4, 10, 2222, "A") << false << "Windows 98SE ";
        QTest::newRow("Windows 98, other service text")
            << windows(P::Windows95, 4, 10, 1998, "B") << false << "Windows 98 ";
        QTest::newRow("Windows ME") << windows(P::Windows95, 4, 90) << false << "Windows ME ";
        // An unlisted minor in this family gives an empty name.
        QTest::newRow("Windows 95 family, other minor") << windows(P::Windows95, 4, 3) << false << "";
        QTest::newRow("NT 4") << windows(P::WindowsNT, 4, 0) << false << "Windows NT";
        QTest::newRow("2000") << windows(P::WindowsNT, 5, 0) << false << "Windows 2000";
        QTest::newRow("XP") << windows(P::WindowsNT, 5, 1) << false << "Windows XP";
        QTest::newRow("Vista") << windows(P::WindowsNT, 6, 0) << false << "Windows Vista";
        QTest::newRow("7 x64") << windows(P::WindowsNT, 6, 1, 0, "", 9) << false << "Windows 7 x64 Edition";
        QTest::newRow("7 with everything") << windows(P::WindowsNT, 6, 1, 7601, "Service Pack 1") << true
                                           << "Windows 7 (6.1) (Build: 7601) (Service Pack 1)";
        QTest::newRow("after 7: only the numbers")
            << windows(P::WindowsNT, 10, 0, 19045) << true << " (10.0) (Build: 19045)";
        // The Linux case uses only name and kernelVersion, and the numbers flag adds the kernel
        // version in parentheses.
        OsVersionInfo debian;
        debian.name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        debian.kernelVersion = QStringLiteral("6.1.0-18-amd64");
        QTest::newRow("Linux, kernel as the version")
            << debian << true << "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)";
        QTest::newRow("Linux, name alone") << debian << false << "Debian GNU/Linux 12 (bookworm)";
    }
    void operatingSystemName()
    {
        QFETCH(OsVersionInfo, info);
        QFETCH(bool, numbers);
        QFETCH(QString, expected);
        // One flag drives all three options, so each row shows either every number or none.
        QCOMPARE(OperatingSystemName(info, numbers, numbers, numbers), expected);
    }

    void prettyName_data()
    {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double quotes")
            << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                          "(bookworm)\"\nVERSION_ID=\"12\"\n")
            << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Fedora Linux 40'\n") << "Fedora Linux 40";
        QTest::newRow("no quotes") << QByteArray("PRETTY_NAME=Arch\n") << "Arch";
        QTest::newRow("escaped quote")
            << QByteArray("PRETTY_NAME=\"Mein \\\"Linux\\\"\"\n") << "Mein \"Linux\"";
        QTest::newRow("UTF-8") << QByteArray("PRETTY_NAME=\"Lösung 1\"\n") << "Lösung 1";
        // A missing key, an empty value and empty input all fall back to "Linux".
        QTest::newRow("missing") << QByteArray("NAME=Something\n") << "Linux";
        QTest::newRow("empty value") << QByteArray("PRETTY_NAME=\"\"\n") << "Linux";
        QTest::newRow("no file") << QByteArray() << "Linux";
    }
    void prettyName()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, expected);
        QCOMPARE(PrettyNameFromOsRelease(osRelease), expected);
    }

    void memoryFromMeminfo()
    {
        const QByteArray meminfo = "MemTotal:        8388608 kB\nMemFree:          100000 kB\n"
                                   "MemAvailable:    4194304 kB\nSwapTotal:       2097152 kB\n"
                                   "SwapFree:        1048576 kB\n";
        const auto figures = MemoryFromMeminfo(meminfo);
        QVERIFY(figures);
        // Values are in kB and are multiplied by 1024: 8388608 kB × 1024 = 8 << 30 bytes.
        QCOMPARE(figures->physicalTotal, quint64(8) << 30);
        QCOMPARE(figures->physicalAvailable, quint64(4) << 30);
        QCOMPARE(figures->swapTotal, quint64(2) << 30);
        QCOMPARE(figures->swapAvailable, quint64(1) << 30);
        // Without swap figures (or any other of the four) there are no figures.
        QVERIFY(!MemoryFromMeminfo("MemTotal: 1 kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\n"));
        QVERIFY(!MemoryFromMeminfo(QByteArray()));
    }

    void memoryText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale german(QLocale::German, QLocale::Germany);
        // 8 << 30 bytes / 1024 = 8388608 KB, grouped with the German dot.
        QTest::newRow("8 GB") << (quint64(8) << 30) << german << "8.388.608 KB";
        QTest::newRow("nothing") << quint64(0) << german << "0 KB";
        // 1536 / 1024 = 1.5 rounds up to 2, while 1500 / 1024 ≈ 1.46 rounds down to 1.
        QTest::newRow("half a KB rounds") << quint64(1536) << german << "2 KB";
        QTest::newRow("below half a KB") << quint64(1500) << german << "1 KB";
        QTest::newRow("1 TB") << (quint64(1) << 40) << german << "1.073.741.824 KB";
        QTest::newRow("English separators")
            << (quint64(8) << 30) << QLocale(QLocale::English, QLocale::UnitedStates) << "8,388,608 KB";
        QLocale without = german;
        without.setNumberOptions(QLocale::OmitGroupSeparator);
        // Group separators appear even when the locale is set to omit them.
        QTest::newRow("separators even when the locale omits them")
            << (quint64(8) << 30) << without << "8.388.608 KB";
    }
    void memoryText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(MemoryText(bytes, locale), expected);
    }

    void systemMonitorByPreference()
    {
        QTemporaryDir dir;
        // An empty folder gives an empty string.
        QCOMPARE(FindSystemMonitor({dir.path()}), QString());
        makeProgram(dir.filePath("xfce4-taskmanager"));
        QCOMPARE(FindSystemMonitor({dir.path()}), dir.filePath("xfce4-taskmanager"));
        makeProgram(dir.filePath("plasma-systemmonitor"));
        // Each newly made program wins over those already present, which shows the order of
        // preference: gnome above plasma above xfce.
        QCOMPARE(FindSystemMonitor({dir.path()}), dir.filePath("plasma-systemmonitor"));
        makeProgram(dir.filePath("gnome-system-monitor"));
        QCOMPARE(FindSystemMonitor({dir.path()}), dir.filePath("gnome-system-monitor"));
    }

    void shellErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0")
            << 0 << "Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig";
        QTest::newRow("2") << 2 << "Datei wurde nicht gefunden.";
        QTest::newRow("19") << 19
                            << "Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß "
                               "dekomprimiert werden, bevor sie geladen werden kann.";
        QTest::newRow("20")
            << 20
            << "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, "
               "um die Anwendung auszuführen, war beschädigt.";
        // Codes without a message, such as 31 and 33, give an empty string.
        QTest::newRow("31, no text") << 31 << "";
        QTest::newRow("33, no error") << 33 << "";
    }
    void shellErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(ShellErrorText(code), expected);
    }
};

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
