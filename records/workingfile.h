#pragma once

#include "records/fieldnote.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class FieldNotesList;

// The program's own file for a batch of field notes, lines separated by CR LF:
//
//   STX running number ETX
//   STX code,device date,device time,type,STX header ETX STX notes ETX STX footer ETX 0|1
//   ...
//
// STX is U+0002, ETX U+0003; the texts keep their line breaks, so a record may span lines.
// Windows-1252 without byte-order mark while every character fits, else UTF-8 with one.

QStringList BuildWorkingFile(const FieldNotesList &list);
// One entry's record: a line of BuildWorkingFile's after the first.
QString WorkingFileRecord(const FieldNote &entry);
QByteArray EncodeWorkingFile(const QStringList &lines);

struct WorkingFileContent
{
    // Empty when the header holds no whole number: the running number then stays.
    std::optional<int> runningNumber;
    std::vector<FieldNote> entries;
    QString error; // the German message when the file is rejected
};

// A damaged file (a line that begins no record, a text never closed, a time that is no
// time of day) is rejected whole.
WorkingFileContent ParseWorkingFile(QByteArrayView bytes);
WorkingFileContent ReadWorkingFile(const QString &path);

// The working file's commands. Each returns the German message to show on failure and
// leaves the list as it was then; on success the list holds the result.

// Writes the list to path and makes it the current working file, no longer modified.
// Never writes over a device visits file.
QString SaveWorkingFile(FieldNotesList &list, const QString &path);
// Appends the file's entries to the list, takes its running number, sorts, corrects and
// fills; path becomes the current working file and the list is open. Unsaved changes the
// list held before stay unsaved.
QString LoadWorkingFile(FieldNotesList &list, const QString &path);

// Whether the bytes of a file are a working file: its first line begins with STX. Anything
// else is taken for a device visits file.
bool IsWorkingFileContent(QByteArrayView bytes);

// A device visits file or a working file, told apart by the working file's marker: imported
// or loaded accordingly. The outcome as the import gives it.
struct VisitsImportOutcome;
VisitsImportOutcome OpenFieldNotesFile(FieldNotesList &list, const QString &path);

// Saving needs a name first unless the current file is a working file.
bool SaveNeedsName(const FieldNotesList &list);

// "GCTemp_2016_09_25" for a first entry of 2016-09-25.
QString ProposedFileName(const QString &prefix, const FieldNotesList &list);

// folder/name.suffix, or with "_2", "_3", ... after name where that is taken: a file a
// command writes by itself never replaces one. Empty when a thousand are taken.
QString FreeFileName(const QString &folder, const QString &name, const QString &suffix);
