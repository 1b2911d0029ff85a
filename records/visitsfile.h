#pragma once

#include "records/fieldnote.h"
#include "records/devicelogs.h"
#include "records/logtypes.h"
#include "records/uploadrecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class FieldNotesList;

// The device visits file "geocache_visits.txt": one visit a line,
//   GC1A2B3,2016-09-25T10:15Z,Found it,"notes"
// written by the GPS device in UTF-16 (often without byte-order mark), UTF-8 or an
// 8-bit code page.
struct VisitsFileContent
{
    std::vector<FieldNote> entries;
    // Non-empty lines that neither begin a visit nor continue an open note.
    int skippedLines = 0;
    // The German message when the file is rejected; then nothing else is valid.
    QString error;
};

QString DecodeVisitsFile(QByteArrayView bytes);
VisitsFileContent ParseVisitsFile(QByteArrayView bytes, const TypeFilter &filter);
VisitsFileContent ReadVisitsFile(const QString &path, const TypeFilter &filter);

// The import command after the file was chosen: a visits file, with the device's log file
// beside it where there is one, or the device's log file on its own. On success the list
// holds the file's entries, sorted, corrected and filled, unmodified, and the file is the
// current file, a device file; on failure the list is untouched.
struct VisitsImportOutcome
{
    QString error;       // to show as an error; the list was not touched
    QString information; // to show after a successful import, when not empty
    int leftUnmarked = 0; // visits the filter marks, left unmarked as exported before
    int deviceTimes = 0;  // visits that took their local time from the device's log file
};

// The device's log file "geocache_logs.xml" read as a visits file is: each log an entry, its
// result word as the type, its comment as the notes, with the device's offset.
VisitsFileContent VisitsOfDeviceLogs(const std::vector<DeviceLog> &logs, const TypeFilter &filter);
// Whether bytes are the device's log file rather than a visits file.
bool IsDeviceLogsContent(QByteArrayView bytes);

// Gives each entry that has a log in logs with the same code (any letter case) and the same
// UTC minute that log's offset; the number of entries that took one.
int TakeDeviceOffsets(std::vector<FieldNote> &entries, const std::vector<DeviceLog> &logs);

// exportedBefore: where given, the visits it holds as exported to geocaching.com come
// unmarked, whatever the type filter says. It is asked once the file is read and sorted, so
// that the record can be read meanwhile on another thread; it may give none.
using ExportedBefore = std::function<const ExportedVisits *()>;
VisitsImportOutcome ImportVisitsFile(FieldNotesList &list, const QString &path,
                                     const ExportedBefore &exportedBefore = {});

// Clears the mark of each entry exportedBefore holds as exported to geocaching.com and
// recounts; the number of marks cleared.
int UnmarkExported(FieldNotesList &list, const ExportedVisits &exportedBefore);

// A device visits file is only ever read. The German message when target is one: the
// list's imported device file (the same file under any name or letter case), or any file
// named "geocache_visits.txt" in any letter case, or a link that leads to one. Empty when
// writing there is fine.
QString DeviceFileRefusal(const FieldNotesList &list, const QString &target);
