#pragma once

#include <QString>

// What the file commands tell and ask the user. "\r" breaks the line in a message box.
QString WrongFormatMessage();
QString OverwriteQuestion();
QString SaveChangesQuestion();
QString SavedMessage();
QString SkippedLinesMessage(int count);
QString NoFieldNotesMessage(const QString &path);
QString TooLargeMessage(const QString &path, qint64 bytes);
QString DeviceFileNotWrittenMessage(const QString &path);
// Followed by the file's path.
QString UploadFileWrittenMessage(int logs);
// After an import: visits left unmarked because their logs went to geocaching.com before.
QString LeftUnmarkedMessage(int visits);
// Logs of the device's log file that were skipped: no code, no readable time, damaged.
QString SkippedDeviceLogsMessage(int count);
// After an import: visits whose local time came from the device's log file.
QString DeviceTimesMessage(int visits);
