/*
 * Builds the German texts that the file commands show in message boxes, with counts in singular or
 * plural and paths in the platform's separators. Each function returns a new string and keeps no
 * state.
 */
#include "records/filemessages.h"

#include <QDir>

namespace {

QString visitsCounted(int visits)
{
    // Only exactly one takes the singular; zero takes the plural, as "0 Besuche".
    return visits == 1 ? QStringLiteral("1 Besuch") : QStringLiteral("%1 Besuche").arg(visits);
}

} // namespace

QString WrongFormatMessage()
{
    return QStringLiteral("Falsches Format !");
}

QString OverwriteQuestion()
{
    // The "\r" breaks the line in the message box.
    return QStringLiteral("Die Datei existiert schon!\rMöchtest du die Datei überschreiben ?");
}

QString SaveChangesQuestion()
{
    return QStringLiteral("Daten wurden geändert!\rMöchten Sie die Datei speichern ?");
}

QString SavedMessage()
{
    return QStringLiteral("Datei wurde gespeichert !");
}

QString SkippedLinesMessage(int count)
{
    if (count == 1)
        return QStringLiteral("1 Zeile der Datei ist keine Feldnotiz und wurde übersprungen.");
    return QStringLiteral("%1 Zeilen der Datei sind keine Feldnotizen und wurden übersprungen.").arg(count);
}

QString NoFieldNotesMessage(const QString &path)
{
    // toNativeSeparators turns slashes into backslashes on Windows, so the path reads as the
    // system shows it.
    return QStringLiteral("Datei \"%1\" enthält keine Feldnotizen.").arg(QDir::toNativeSeparators(path));
}

QString TooLargeMessage(const QString &path, qint64 bytes)
{
    // Whole mebibytes, rounded down: 3,670,016 bytes give 3 MB, and anything below 1,048,576 bytes
    // gives 0 MB.
    return QStringLiteral("Datei \"%1\" ist zu groß für eine Feldnotiz-Datei (%2 MB).")
        .arg(QDir::toNativeSeparators(path))
        .arg(bytes / (1024 * 1024));
}

QString DeviceFileNotWrittenMessage(const QString &path)
{
    return QStringLiteral("Datei \"%1\" ist eine Feldnotiz-Datei des GPS-Geräts und wird nicht "
                          "überschrieben.\rBitte einen anderen Dateinamen wählen.")
        .arg(QDir::toNativeSeparators(path));
}

QString UploadFileWrittenMessage(int logs)
{
    const QString count = logs == 1 ? QStringLiteral("1 Log") : QStringLiteral("%1 Logs").arg(logs);
    // The text ends with "nach" and no path; the caller appends it.
    return QStringLiteral("%1 exportiert nach").arg(count);
}

QString LeftUnmarkedMessage(int visits)
{
    const QString count = visitsCounted(visits);
    return QStringLiteral("%1 nicht markiert: schon für geocaching.com exportiert.").arg(count);
}

QString SkippedDeviceLogsMessage(int count)
{
    // The singular gets its own sentence because both noun and verb change.
    if (count == 1)
        return QStringLiteral("1 Log in geocache_logs.xml ist unvollständig oder beschädigt und wurde übersprungen.");
    return QStringLiteral("%1 Logs in geocache_logs.xml sind unvollständig oder beschädigt und wurden übersprungen.")
        .arg(count);
}

QString DeviceTimesMessage(int visits)
{
    const QString count = visitsCounted(visits);
    return QStringLiteral("%1 mit der Ortszeit des Geräts.").arg(count);
}
