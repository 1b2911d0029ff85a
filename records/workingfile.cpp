/*
 * Writes and reads the program's own working file, and tells it apart from a device visits file
 * when a file is opened. Saving builds a header line with the running number and one record per
 * entry, encodes them and writes them atomically once DeviceFileRefusal has cleared the target.
 * Loading reads and parses the whole file and touches the list only when parsing succeeded, then
 * merges, sorts, corrects and fills. OpenFieldNotesFile reads the bytes once to look for the STX
 * marker, then hands on only the path, so the chosen loader reads the file a second time.
 */
#include "records/workingfile.h"

#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/userfile.h"
#include "records/visitsfile.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "support/textdecoding.h"
#include "support/wholenumber.h"
#include "support/windows1252.h"
#include "timezones/localtime.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QChar Stx(u'\x02');
const QChar Etx(u'\x03');

} // namespace

QStringList BuildWorkingFile(const FieldNotesList &list)
{
    QStringList lines;
    lines.reserve(list.Count() + 1);
    // With running number 42 the header is STX, "42", ETX.
    lines << Stx + QString::number(list.RunningNumber()) + Etx;
    for (int i = 0; i < list.Count(); ++i)
        lines << WorkingFileRecord(list.Entry(i));
    return lines;
}

QString WorkingFileRecord(const FieldNote &e)
{
    // Header, notes and footer each sit between STX and ETX, so commas and line breaks inside them
    // need no escaping; the final character is 1 for a marked entry, 0 otherwise.
    return Stx + e.cacheCode() + u',' + e.workingFileDate() + u',' + e.utcTime() + u',' + e.logType() + u',' +
           Stx + e.header() + Etx + Stx + e.notes() + Etx + Stx + e.footer() + Etx +
           (e.isMarked() ? u'1' : u'0');
}

QByteArray EncodeWorkingFile(const QStringList &lines)
{
    // The last line also ends in CR LF; the empty line this leaves after splitting is skipped when
    // parsing.
    const QString text = lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    bool fits = false;
    // fits tells whether every character has a Windows-1252 byte.
    QByteArray bytes = Windows1252::encode(text, &fits);
    if (fits)
        return bytes;
    // Nothing the user typed may turn into a substitute.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

WorkingFileContent ParseWorkingFile(QByteArrayView bytes)
{
    WorkingFileContent content;
    // Decoding follows the byte-order mark, which EncodeWorkingFile writes only in the UTF-8 case.
    const QStringList lines = SplitLines(DecodeByByteOrderMark(bytes));
    if (lines.isEmpty() || !lines.first().startsWith(Stx)) {
        content.error = WrongFormatMessage();
        return content;
    }
    // Between the header's first and last character.
    const QString &header = lines.first();
    // For the header STX "42" ETX, mid(1, 2) gives "42".
    if (header.size() >= 2)
        content.runningNumber = WholeNumber(QStringView(header).mid(1, header.size() - 2));
    // This tests whether a value is present, so a header holding 0 is still skipped; with no
    // number, the first line is parsed as a record.
    const int first = content.runningNumber ? 1 : 0;

    for (int ix = first; ix < lines.size(); ++ix) {
        if (lines[ix].isEmpty())
            continue;
        FieldNote entry;
        // The record reader gets all lines and the index because a record whose texts hold line
        // breaks continues onto later lines.
        if (!entry.readWorkingFileRecord(lines[ix], lines, ix) || !LocalTime::readTimeOfDay(entry.utcTime())) {
            // A fresh content is returned, so entries and running number parsed before the damaged
            // line are dropped.
            WorkingFileContent rejected;
            rejected.error = WrongFormatMessage();
            return rejected;
        }
        content.entries.push_back(std::move(entry));
    }
    return content;
}

WorkingFileContent ReadWorkingFile(const QString &path)
{
    WorkingFileContent content;
    const QByteArray bytes = ReadUserFile(path, &content.error);
    if (!content.error.isEmpty())
        return content;
    return ParseWorkingFile(bytes);
}

QString SaveWorkingFile(FieldNotesList &list, const QString &path)
{
    if (const QString refusal = DeviceFileRefusal(list, path); !refusal.isEmpty())
        return refusal;
    // On failure the current file and modified flag stay as they were.
    const QString reason = WriteFileAtomically(path, EncodeWorkingFile(BuildWorkingFile(list)));
    if (!reason.isEmpty())
        return CannotCreateMessage(path, reason);
    list.SetCurrentFile(path, CurrentFileKind::WorkingFile);
    list.SetModified(false);
    return {};
}

QString LoadWorkingFile(FieldNotesList &list, const QString &path)
{
    WorkingFileContent content = ReadWorkingFile(path);
    if (!content.error.isEmpty())
        return content.error;
    // Entries already open are not in the opened file: merged with them, the list is
    // unsaved, and so are changes not yet saved.
    const bool unsaved = list.IsModified() || list.Count() > 0;
    // Without a number in the header, the list keeps its own running number.
    if (content.runningNumber)
        list.SetRunningNumber(*content.runningNumber);
    for (FieldNote &entry : content.entries)
        list.Append(std::move(entry));
    list.SortCorrectAndFill();
    list.SetCurrentFile(path, CurrentFileKind::WorkingFile);
    list.SetModified(unsaved);
    list.SetOpen(true);
    return {};
}

bool IsWorkingFileContent(QByteArrayView bytes)
{
    // This decodes as a visits file would, so the marker is found whatever encoding the working
    // file was written in.
    return DecodeVisitsFile(bytes).startsWith(Stx);
}

VisitsImportOutcome OpenFieldNotesFile(FieldNotesList &list, const QString &path)
{
    QString error;
    const QByteArray bytes = ReadUserFile(path, &error);
    if (!error.isEmpty())
        return {error, {}};
    if (IsWorkingFileContent(bytes))
        return {LoadWorkingFile(list, path), {}};
    return ImportVisitsFile(list, path);
}

bool SaveNeedsName(const FieldNotesList &list)
{
    return list.CurrentKind() != CurrentFileKind::WorkingFile;
}

QString FreeFileName(const QString &folder, const QString &name, const QString &suffix)
{
    const QDir dir(folder);
    // Tries name.suffix, then name_2.suffix up to name_999.suffix.
    for (int number = 1; number < 1000; ++number) {
        const QString path = dir.filePath(name + (number == 1 ? QString() : u'_' + QString::number(number)) +
                                          u'.' + suffix);
        if (!NameIsTaken(path))
            return path;
    }
    return QString();
}

QString ProposedFileName(const QString &prefix, const FieldNotesList &list)
{
    const QString d = list.Count() > 0 ? list.Entry(0).localDate() : QString();
    // The date is taken as YYYY-MM-DD: "2016-09-25" gives "2016", "09" and "25". An empty list
    // gives the prefix followed by "__".
    return prefix + d.mid(0, 4) + u'_' + d.mid(5, 2) + u'_' + d.mid(8, 2);
}
