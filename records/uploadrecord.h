#pragma once

#include "records/uploadsite.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <future>

class FieldNotesList;
class QSqlDatabase;
class QSqlError;
class FieldNote;

// A visit's key in the record: a 64-bit fingerprint of its code, in capitals, and its UTC
// moment as the upload line carries it ("GC1A2B3", "2016-09-25T10:15Z"). A number, not the
// text, so that an import looks up a year of visits in a few milliseconds; two visits of a
// user share one by chance about once in 10^11 lifetimes of geocaching.
using VisitKey = quint64;
VisitKey VisitKeyOf(const FieldNote &entry);
VisitKey VisitKeyOf(QStringView code, QStringView utcMoment);

// When a visit's log was exported, for each site, and when it went up to geocaching.com as
// a draft; invalid where it did not.
struct ExportedVisit
{
    QDateTime geocaching;
    QDateTime opencaching;
    QDateTime uploaded;

    QDateTime Latest() const;
};
using ExportedVisits = QHash<VisitKey, ExportedVisit>;

// For the list's tooltip: for which sites, and when, in German; empty when never.
QString ExportedTooltip(const ExportedVisit &visit);
// The day of an export in the user's zone, "2016-09-25" as the list writes days; empty when never.
QString ExportedDay(const QDateTime &when);
// What the list's column shows: "hochgeladen 2016-09-25" for a log uploaded as a draft,
// else the day of the latest export; empty when never.
QString ExportedColumnText(const ExportedVisit &visit);

// A log as the record keeps it: the code in capitals, the UTC moment as the upload line
// carries it, and the type.
struct RecordedLog
{
    QString code;
    QString moment;
    QString type;
};
RecordedLog RecordedLogOf(const FieldNote &entry);

// Which log went to which site, kept across the evenings: an SQLite database in the user's
// data folder with, for each log an export wrote, the site, the cache code, the visit's UTC
// moment, the log type, when it was exported and into which file. It is never in the way:
// what cannot be read or written is told, and the export goes on. The window and the
// command line may use it at once.
class UploadRecord final
{
public:
    // "Exportiert.sqlite" in the user's data folder.
    static QString DefaultPath();

    // busyMilliseconds: how long to wait for the other program's write to end.
    explicit UploadRecord(QString path = DefaultPath(), int busyMilliseconds = 5000);

    // Every visit the record holds, by its key. Empty, with the German reason in problem,
    // when it cannot be read; problem also tells of a damaged record that was set aside.
    ExportedVisits Read(QString *problem);
    // Read on another thread, while this one reads the visits file.
    struct Contents
    {
        ExportedVisits visits;
        QString problem;
    };
    std::future<Contents> ReadInBackground() const;
    // Records the logs of the list's rows as written to file for site, at exportedAt (UTC),
    // all in one transaction. Empty, or the German message: this export was not recorded,
    // or the record was damaged and begun anew.
    QString Add(UploadSite site, const FieldNotesList &list, const QList<int> &rows, const QString &file,
                const QDateTime &exportedAt);
    // Records logs as written to file and uploaded to geocaching.com as drafts at uploadedAt
    // (UTC). Empty, or the German message: they were not recorded.
    QString AddUploaded(const QList<RecordedLog> &logs, const QString &file, const QDateTime &uploadedAt);

private:
    struct Outcome
    {
        bool done = false;
        QString message;  // why not, in German
        QString setAside; // where a damaged record went before a new one was begun
    };
    // Opens the record, runs work on it and closes it. A record that is no database, or a
    // damaged one, is moved aside with the time in its name, and work runs once more on a
    // new one.
    Outcome Use(const std::function<QSqlError(QSqlDatabase &)> &work);
    static QString SetAsideNotice(const Outcome &outcome);
    // One transaction; uploadedAt invalid: an export only, which keeps an earlier upload.
    Outcome Write(UploadSite site, const QList<RecordedLog> &logs, const QString &file,
                  const QDateTime &exportedAt, const QDateTime &uploadedAt);

    QString m_path;
    int m_busyMilliseconds;
};
