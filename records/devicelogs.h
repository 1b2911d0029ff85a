#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <vector>

// The device's own log file "geocache_logs.xml", which Garmin devices write beside
// "geocache_visits.txt": the same visits, each with the local time at the place of the
// visit, its offset from UTC and the seconds, where the visits file has only the UTC minute.
//   <logs xmlns="http://www.garmin.com/xmlschemas/geocache_visits/v1"><log><code>GC1XRPM</code>
//   <time>2016-09-03T11:40:03+02:00</time><result>found it</result><comment></comment></log>...
struct DeviceLog
{
    QString code;
    QDateTime utc;     // the moment, to the second, in UTC
    int offsetSeconds; // the device's clock minus UTC at the moment of the visit
    QString result;    // the device's word, as written: "found it", "did not find", ...
    QString comment;
};

// Strict about what it takes, lenient about what it skips: a log without a code, without a
// readable time with its offset, or with control bytes in it is skipped and counted; a file
// cut off in the middle keeps the logs before the cut.
struct DeviceLogsContent
{
    std::vector<DeviceLog> logs;
    int skipped = 0;
    // The German message when the file is no such file at all; then nothing else is valid.
    QString error;
};

DeviceLogsContent ParseDeviceLogs(QByteArrayView bytes, const QString &path);
DeviceLogsContent ReadDeviceLogs(const QString &path);

// The log type a result word stands for ("found it" is "Found it", "did not find" is
// "Didn't find it", "needs repair" is "Needs Maintenance", in any letter case); a word
// of no known type is kept as it is.
QString LogTypeOfResult(const QString &word);

// "geocache_logs.xml" beside the visits file at visitsFile (any letter case); empty when none.
QString DeviceLogsBeside(const QString &visitsFile);

// The offset as the list shows it: "UTC+02:00", "UTC-05:00", "UTC+05:30".
QString OffsetText(int offsetSeconds);
