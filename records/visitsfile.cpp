/*
 * Turns a device's visits file, or its XML log file, into field-note entries and loads them into
 * the list. The bytes are decoded with a guess at UTF-16 without a byte-order mark, split at line
 * feeds and fed to VisitsParser. The parser joins a note's continuation lines into one record per
 * visit and counts the lines it cannot place. ImportVisitsFile then takes the offsets from a log
 * file beside the visits file, replaces the list's entries and unmarks visits already exported for
 * geocaching. minuteKey matches the two files' visits by code and UTC minute.
 */
#include "records/visitsfile.h"

#include "records/deviceline.h"
#include "records/devicelogs.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/userfile.h"
#include "support/savefile.h"
#include "support/textdecoding.h"
#include "timezones/localtime.h"

#include <QFileInfo>

namespace {

enum class Utf16
{
    No,
    LittleEndian,
    BigEndian
};

// Devices write UTF-16 without a byte-order mark; ASCII text then shows as a zero byte
// in every pair, on the high side.
Utf16 utf16ByZeroBytes(QByteArrayView bytes)
{
    // Only the first 64 KiB are counted, and an odd final byte is ignored.
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 64 * 1024) / 2;
    if (pairs == 0)
        return Utf16::No;
    qsizetype zeroLow = 0;
    qsizetype zeroHigh = 0;
    for (qsizetype k = 0; k < pairs; ++k) {
        zeroLow += bytes[2 * k] == 0;
        zeroHigh += bytes[2 * k + 1] == 0;
    }
    // Little-endian needs a zero high byte in at least a third of the pairs and zero low bytes
    // less than a quarter as often. E.g. 100 pairs with 90 zero high and 0 zero low qualify; 40
    // and 10 do not, since 40 is not below 40.
    if (zeroHigh * 3 >= pairs && zeroLow * 4 < zeroHigh)
        return Utf16::LittleEndian;
    if (zeroLow * 3 >= pairs && zeroHigh * 4 < zeroLow)
        return Utf16::BigEndian;
    return Utf16::No;
}

bool noteIsOpen(QStringView notes)
{
    // A note opens with a quote and stays open unless it also ends with one; a lone quote is open.
    return notes.startsWith(u'"') && (notes.size() == 1 || !notes.endsWith(u'"'));
}

// The device's byte-order mark survives some tools as characters before the code;
// everything before the first "G" goes, unless the line starts with it.
QStringView dropBeforeFirstG(QStringView line)
{
    // A G at index 0, or no G at all, leaves the line as it is.
    const qsizetype g = line.indexOf(u'G');
    return g > 0 ? line.mid(g) : line;
}

class VisitsParser
{
public:
    // The filter is held by reference, so it must outlive the parser.
    explicit VisitsParser(const TypeFilter &filter) : m_filter(filter) {}

    // False when the file turns out to be a working file.
    bool addLine(QStringView rawLine)
    {
        // A line that starts with U+0002 makes this check treat the file as a working file, and
        // the whole parse is refused.
        if (rawLine.startsWith(u'\x02'))
            return false;
        QString lineText;
        // The line is copied only when a CR or NUL must go; otherwise it stays a view into the
        // text.
        if (rawLine.contains(u'\r') || rawLine.contains(QChar(0))) {
            lineText = rawLine.toString();
            lineText.remove(u'\r');
            lineText.remove(QChar(0));
            rawLine = lineText;
        }
        const QStringView line = dropBeforeFirstG(rawLine);

        // While a note is open, any line that does not begin a visit belongs to the note, empty
        // lines included. It is joined with CRLF in its raw form, and a quote at its end closes
        // the note.
        if (m_noteOpen && !beginsVisit(line)) {
            m_record += QLatin1String("\r\n");
            m_record += rawLine;
            if (rawLine.endsWith(u'"'))
                m_noteOpen = false;
            return true;
        }
        // Outside a note, empty lines pass silently, while any other line that does not begin a
        // visit counts as skipped.
        if (line.isEmpty())
            return true;
        if (!beginsVisit(line)) {
            ++m_skipped;
            return true;
        }
        // A new visit first completes the record before it.
        finishRecord();
        m_record = line.toString();
        m_noteOpen = noteIsOpen(SplitDeviceLine(line).notes);
        return true;
    }

    VisitsFileContent finish()
    {
        finishRecord();
        VisitsFileContent content;
        content.entries = std::move(m_entries);
        content.skippedLines = m_skipped;
        return content;
    }

private:
    // The time is cut to TimeWidth before it is read, so a time field carrying more than the
    // record keeps still begins a visit.
    static bool beginsVisit(QStringView line)
    {
        // The record keeps only so much of the time; a time of day is ASCII either way.
        return !line.isEmpty() &&
               LocalTime::readTimeOfDay(SplitDeviceLine(line).time.left(FieldNote::TimeWidth)).has_value();
    }

    void finishRecord()
    {
        // Empty before the first visit, so finishing a file made only of skipped lines adds
        // nothing.
        if (m_record.isEmpty())
            return;
        // A note the file never closed keeps all of its text.
        if (m_noteOpen)
            m_record += u'"';
        FieldNote entry;
        // The joined record, closed with a quote where needed, is parsed as one device line under
        // the filter.
        entry.fillFromDeviceLine(m_record, m_filter);
        m_entries.push_back(std::move(entry));
        m_record.clear();
        m_noteOpen = false;
    }

    const TypeFilter &m_filter;
    std::vector<FieldNote> m_entries;
    QString m_record;
    bool m_noteOpen = false;
    int m_skipped = 0;
};

} // namespace

QString DecodeVisitsFile(QByteArrayView bytes)
{
    // A file with a byte-order mark goes straight to DecodeTextFile; the zero-byte guess applies
    // only to unmarked bytes.
    const bool marked =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked) {
        switch (utf16ByZeroBytes(bytes)) {
        case Utf16::LittleEndian:
            return Decode(QStringConverter::Utf16LE, bytes);
        case Utf16::BigEndian:
            return Decode(QStringConverter::Utf16BE, bytes);
        case Utf16::No:
            break;
        }
    }
    return DecodeTextFile(bytes);
}

VisitsFileContent ParseVisitsFile(QByteArrayView bytes, const TypeFilter &filter)
{
    QString text = DecodeVisitsFile(bytes);
    // The end-of-file character ends the text.
    const qsizetype eof = text.indexOf(u'\x1A');
    if (eof >= 0)
        text.truncate(eof);

    VisitsParser parser(filter);
    QStringView rest(text);
    // Lines are split at LF only, and addLine removes the CRs. A text ending in LF gives no empty
    // last line.
    while (!rest.isEmpty()) {
        const qsizetype lf = rest.indexOf(u'\n');
        const QStringView line = lf < 0 ? rest : rest.left(lf);
        rest = lf < 0 ? QStringView() : rest.mid(lf + 1);
        // A single working-file line rejects the whole file, with no entries.
        if (!parser.addLine(line)) {
            VisitsFileContent rejected;
            rejected.error = WrongFormatMessage();
            return rejected;
        }
    }
    return parser.finish();
}

// A file that parses but gives no entries while skipping lines gets the no-field-notes message. An
// empty file gives neither an error nor entries.
VisitsFileContent ReadVisitsFile(const QString &path, const TypeFilter &filter)
{
    VisitsFileContent content;
    const QByteArray bytes = ReadUserFile(path, &content.error);
    if (!content.error.isEmpty())
        return content;
    content = ParseVisitsFile(bytes, filter);
    if (content.error.isEmpty() && content.entries.empty() && content.skippedLines > 0)
        content.error = NoFieldNotesMessage(path);
    return content;
}

namespace {

// Code and UTC minute in one form for both files: the device's log has seconds, the visits
// file none, and either may write a time another way.
std::optional<VisitKey> minuteKey(const QString &code, QStringView date, QStringView time)
{
    // Both sides are read with readDate and readTimeOfDay and written back with dateText and
    // timeText, so differing spellings meet in one key. An unreadable date or time gives no key.
    const auto day = LocalTime::readDate(date);
    const auto clock = LocalTime::readTimeOfDay(time);
    if (!day || !clock)
        return std::nullopt;
    return VisitKeyOf(code, QString(LocalTime::dateText(*day) + u'T' + LocalTime::timeText(*clock) + u'Z'));
}

} // namespace

// Offsets from the log file are keyed by code and UTC minute, and a later log with the same key
// replaces an earlier one. Entries without a match keep their offset; the result counts the
// entries that took one.
int TakeDeviceOffsets(std::vector<FieldNote> &entries, const std::vector<DeviceLog> &logs)
{
    QHash<VisitKey, int> offsets;
    offsets.reserve(qsizetype(logs.size()));
    for (const DeviceLog &log : logs) {
        // The HH:mm format drops the seconds so the key matches the visits file's minutes.
        const QString date = log.utc.date().toString(u"yyyy-MM-dd");
        const QString time = log.utc.time().toString(u"HH:mm");
        if (const auto key = minuteKey(log.code, date, time))
            offsets.insert(*key, log.offsetSeconds);
    }
    int taken = 0;
    for (FieldNote &entry : entries) {
        const auto key = minuteKey(entry.cacheCode(), entry.utcDate(), entry.utcTime());
        const auto found = key ? offsets.constFind(*key) : offsets.constEnd();
        if (found == offsets.constEnd())
            continue;
        entry.setDeviceOffset(*found);
        ++taken;
    }
    return taken;
}

// Only marked entries are looked up, and only a geocaching export unmarks one; an export for
// opencaching alone leaves the mark. Fill runs once, and only if something changed.
int UnmarkExported(FieldNotesList &list, const ExportedVisits &exportedBefore)
{
    if (exportedBefore.isEmpty())
        return 0;
    int cleared = 0;
    for (int row = 0; row < list.Count(); ++row) {
        FieldNote &entry = list.Entry(row);
        if (!entry.isMarked())
            continue;
        const auto found = exportedBefore.constFind(VisitKeyOf(entry));
        if (found != exportedBefore.constEnd() && found->geocaching.isValid()) {
            entry.setMarked(false);
            ++cleared;
        }
    }
    if (cleared > 0)
        list.Fill();
    return cleared;
}

// One entry per log, each marked or not by the filter for its type, with the device's offset
// already set.
VisitsFileContent VisitsOfDeviceLogs(const std::vector<DeviceLog> &logs, const TypeFilter &filter)
{
    VisitsFileContent content;
    content.entries.reserve(logs.size());
    for (const DeviceLog &log : logs) {
        FieldNote entry;
        entry.setCacheCode(log.code);
        entry.setUtcDate(log.utc.date().toString(u"yyyy-MM-dd"));
        entry.setUtcTime(log.utc.time().toString(u"HH:mm"));
        entry.setLogType(LogTypeOfResult(log.result));
        entry.applyTypeFilter(entry.logType(), filter);
        entry.setNotes(log.comment);
        entry.setDeviceOffset(log.offsetSeconds);
        content.entries.push_back(std::move(entry));
    }
    return content;
}

// Only the first non-blank byte after an optional UTF-8 byte-order mark decides.
bool IsDeviceLogsContent(QByteArrayView bytes)
{
    // A visits file begins with a cache code; XML with its declaration or an element.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.trimmed().startsWith('<');
}

// Any failure before ReplaceEntries returns only the error and leaves the list as it was. Notices
// are joined with CR into the second field. deviceTimes counts the entries whose local time comes
// from the device: all of them for a log file, the matched ones for a visits file.
VisitsImportOutcome ImportVisitsFile(FieldNotesList &list, const QString &path, const ExportedBefore &exportedBefore)
{
    QString error;
    const QByteArray bytes = ReadUserFile(path, &error);
    if (!error.isEmpty())
        return {error, {}};
    QStringList told;
    int deviceTimes = 0;
    VisitsFileContent content;
    if (IsDeviceLogsContent(bytes)) {
        // The device's log file on its own: every log with its own local time.
        const DeviceLogsContent logs = ParseDeviceLogs(bytes, path);
        if (!logs.error.isEmpty())
            return {logs.error, {}};
        if (logs.logs.empty() && logs.skipped > 0)
            return {NoFieldNotesMessage(path), {}};
        content = VisitsOfDeviceLogs(logs.logs, list.GetTypeFilter());
        deviceTimes = int(content.entries.size());
        if (logs.skipped > 0)
            told << SkippedDeviceLogsMessage(logs.skipped);
    } else {
        content = ParseVisitsFile(bytes, list.GetTypeFilter());
        if (content.error.isEmpty() && content.entries.empty() && content.skippedLines > 0)
            content.error = NoFieldNotesMessage(path);
        if (!content.error.isEmpty())
            return {content.error, {}};
        if (content.skippedLines > 0)
            told << SkippedLinesMessage(content.skippedLines);
        // The device's own log file beside it knows the local time at the place of each visit.
        if (const QString logsFile = DeviceLogsBeside(path); !logsFile.isEmpty()) {
            const DeviceLogsContent logs = ReadDeviceLogs(logsFile);
            // A log file beside the visits file that cannot be read is reported, not fatal; the
            // import goes on without its offsets.
            if (!logs.error.isEmpty())
                told << logs.error + QStringLiteral("\rDie Ortszeiten kommen aus der eingestellten Zeitzone.");
            else
                deviceTimes = TakeDeviceOffsets(content.entries, logs.logs);
            if (logs.skipped > 0)
                told << SkippedDeviceLogsMessage(logs.skipped);
        }
    }
    list.ReplaceEntries(std::move(content.entries));
    // After the sort, which gives every time its one form.
    const ExportedVisits *exported = exportedBefore ? exportedBefore() : nullptr;
    const int leftUnmarked = exported ? UnmarkExported(list, *exported) : 0;
    list.SetCurrentFile(path, CurrentFileKind::DeviceFile);
    list.SetOpen(true);
    // Whatever changes the list held were saved or given up before the import.
    list.SetModified(false);
    return {{}, told.join(u'\r'), leftUnmarked, deviceTimes};
}

// Refuses a target whose own name, or the name a link at it leads to, is either device file's
// name, ignoring case. It also refuses the file the list was imported from as a device file. An
// empty result means the target may be written.
QString DeviceFileRefusal(const FieldNotesList &list, const QString &target)
{
    // A link by another name leads to the device file all the same.
    const auto isDeviceName = [](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        return name.compare(QLatin1String("geocache_visits.txt"), Qt::CaseInsensitive) == 0 ||
               name.compare(QLatin1String("geocache_logs.xml"), Qt::CaseInsensitive) == 0;
    };
    const bool deviceName = isDeviceName(target) || isDeviceName(LinkDestination(target));
    const bool importedFile =
        list.CurrentKind() == CurrentFileKind::DeviceFile && IsSameFile(target, list.CurrentFile());
    return deviceName || importedFile ? DeviceFileNotWrittenMessage(target) : QString();
}
