#pragma once

#include "records/fieldnoteslist.h"
#include "records/workingfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The copy of unsaved work kept while the program runs, so that a crash loses at most
// the last few seconds. A short header (what the list's current file is, whether entries
// or only the running number changed, when the copy was made, the body's length and
// checksum) and, after an empty line, the list exactly as the working file holds it.

struct RecoveryState
{
    QString currentFile;
    CurrentFileKind kind = CurrentFileKind::None;
    bool entriesModified = true;
    QDateTime written; // UTC
};

QByteArray EncodeRecoveryCopy(const RecoveryState &state, const QStringList &workingFileLines);

struct RecoveryCopy
{
    RecoveryState state;
    WorkingFileContent content;
    bool damaged = false;
};

// Anything out of place, in the header or the body, makes the whole copy damaged.
RecoveryCopy ParseRecoveryCopy(QByteArrayView bytes);

// The copy's place in the user's data folder.
QString RecoveryCopyPath();

// Puts the copy's entries, running number and current file into the empty list, in the
// order they had, unsaved as they were.
void RestoreRecoveryCopy(FieldNotesList &list, const RecoveryCopy &copy);

// Moves a damaged copy out of the way under a name with the time; the new path, or empty
// when even that failed (the copy is then removed, so it is not offered again).
QString SetDamagedCopyAside(const QString &path);

// A copy the user put off deciding about keeps its work under a name of its own, with the
// time, where the copies of later runs never overwrite it; the new path, or empty when it
// could not be moved (it then stays where it was).
QString PutCopyOff(const QString &path);
// The copies put off at earlier starts, the newest first.
QStringList CopiesPutOff();
// How many entries a copy holds, as the question about it says it.
QString EntriesOfCopyText(const RecoveryCopy &copy);
