/*
 * Keeps, in an SQLite table keyed by site, upper-cased cache code and UTC visit moment, which logs
 * were exported or uploaded as drafts. It turns that record into the hash, tooltip and column text
 * the list shows. Every database access goes through Use, which checks the folder, makes the file
 * private, opens a fresh named connection, ensures the table and its uploaded column, runs the
 * given work and closes again. A record that SQLite reports as damaged or not a database is
 * renamed aside once, and the work is retried on a new file. Read folds the rows into
 * ExportedVisits by VisitKeyOf, and Add and AddUploaded both go through Write's single
 * transaction.
 */
#include "records/uploadrecord.h"

#include "records/fieldnote.h"
#include "records/fieldnoteslist.h"
#include "support/fileerrors.h"
#include "support/privatefolder.h"
#include "timezones/localtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// uploaded: when the log went up as a draft; NULL for a file export only.
const QString Table = QStringLiteral("CREATE TABLE IF NOT EXISTS uploads ("
                                     "site TEXT NOT NULL, code TEXT NOT NULL, visit TEXT NOT NULL, "
                                     "type TEXT NOT NULL, exported INTEGER NOT NULL, file TEXT NOT NULL, "
                                     "uploaded INTEGER, PRIMARY KEY (site, code, visit))");

// A record begun before drafts were uploaded gets their column; its rows stay as they are.
QSqlError addUploadedColumn(QSqlDatabase &database)
{
    // table_info returns one row per column with the column's name in field 1, so a row named
    // uploaded means there is nothing to add. Throughout this file an invalid QSqlError means
    // success.
    QSqlQuery columns(database);
    if (!columns.exec(QStringLiteral("PRAGMA table_info(uploads)")))
        return columns.lastError();
    while (columns.next()) {
        if (columns.value(1).toString() == QLatin1String("uploaded"))
            return QSqlError();
    }
    QSqlQuery alter(database);
    return alter.exec(QStringLiteral("ALTER TABLE uploads ADD COLUMN uploaded INTEGER")) ? QSqlError()
                                                                                       : alter.lastError();
}

// SQLite's own numbers: no database at all, or a damaged one.
bool isDamage(const QSqlError &error)
{
    // The native code is compared as text: 26 is SQLITE_NOTADB and 11 is SQLITE_CORRUPT. These are
    // the only errors for which Use sets the file aside.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

QString reasonOf(const QSqlError &error)
{
    // A missing or non-numeric native code becomes 0 and falls through to the generic text, which
    // carries Qt's own error text.
    const int code = error.nativeErrorCode().toInt();
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("Ein anderes Wendrix hält den Exportvermerk gerade fest.");
    case 8: // SQLITE_READONLY
        return QStringLiteral("Der Exportvermerk ist schreibgeschützt.");
    case 13: // SQLITE_FULL
        return SystemErrorReason(ENOSPC);
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("Der Exportvermerk lässt sich nicht öffnen.");
    }
    return QStringLiteral("Der Exportvermerk lässt sich nicht benutzen (%1).").arg(error.text().trimmed());
}

// Made for the user alone before SQLite opens it (it would follow the umask), and made so if
// an older one was left readable: it holds what the user logged, and when.
QString makePrivateFile(const QString &path)
{
    // O_NOFOLLOW refuses a symbolic link at the path, and O_CREAT leaves an empty file when none
    // exists, which SQLite then treats as a new database. fchmod also narrows an existing file to
    // owner read and write. errno is saved before close can change it.
    const QByteArray name = QFile::encodeName(path);
    const int file = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (file < 0)
        return SystemErrorReason(errno);
    const bool made = ::fchmod(file, S_IRUSR | S_IWUSR) == 0;
    const int error = errno;
    ::close(file);
    return made ? QString() : SystemErrorReason(error);
}

// The visit's UTC moment, as the upload line carries it.
QString visitMoment(const FieldNote &entry)
{
    // E.g. 2016-09-25 and 10:15 give 2016-09-25T10:15Z.
    return entry.utcDate() + u'T' + entry.utcTime() + u'Z';
}

// FNV-1a over UTF-16 code units, fed piece by piece: the entry's fields and the record's
// columns give the same key without a text being put together.
class KeyHash
{
public:
    // With capitals set, each code unit is upper-cased before it is hashed, so gc1a2b3 and GC1A2B3
    // give one key.
    void Add(QStringView text, bool capitals = false)
    {
        for (QChar c : text) {
            if (capitals)
                c = c.toUpper();
            // XOR, then multiply by the 64-bit FNV prime, wrapping modulo 2^64; the hash depends
            // on the order of the units.
            m_hash = (m_hash ^ c.unicode()) * 0x100000001b3ULL;
        }
    }
    void Add(char16_t c) { Add(QStringView(&c, 1)); }
    VisitKey Value() const { return m_hash; }

private:
    // The 64-bit FNV offset basis; every key starts from it, so keys from separate KeyHash objects
    // can be compared.
    quint64 m_hash = 0xcbf29ce484222325ULL;
};

} // namespace

// Used for the record's rows, whose moment is already one text. It must feed the same units as the
// FieldNote overload (code in capitals, a comma, the moment), or Read's keys would miss the list's
// entries.
VisitKey VisitKeyOf(QStringView code, QStringView utcMoment)
{
    KeyHash hash;
    hash.Add(code, true);
    hash.Add(u',');
    hash.Add(utcMoment);
    return hash.Value();
}

// Feeds the same units visitMoment would build, piece by piece, so no string is put together.
VisitKey VisitKeyOf(const FieldNote &entry)
{
    KeyHash hash;
    hash.Add(entry.cacheCode(), true);
    hash.Add(u',');
    hash.Add(entry.utcDate());
    hash.Add(u'T');
    hash.Add(entry.utcTime());
    hash.Add(u'Z');
    return hash.Value();
}

// The later of the two export times, ignoring an invalid one; if both are invalid the result is
// invalid, which ExportedDay turns into empty text.
QDateTime ExportedVisit::Latest() const
{
    if (!geocaching.isValid())
        return opencaching;
    if (!opencaching.isValid())
        return geocaching;
    return std::max(geocaching, opencaching);
}

// One line per site the visit was exported for, then one for a draft upload, each shown in the
// user's time zone. With no valid time the result is empty.
QString ExportedTooltip(const ExportedVisit &visit)
{
    QStringList lines;
    const auto add = [&lines](UploadSite site, const QDateTime &when) {
        if (!when.isValid())
            return;
        const QDateTime local = when.toTimeZone(LocalTime::userZone());
        lines << QStringLiteral("Exportiert für %1 am %2 um %3")
                     .arg(SiteLabel(site), local.toString(QStringLiteral("dd.MM.yyyy")),
                          local.toString(QStringLiteral("HH:mm")));
    };
    add(UploadSite::Geocaching, visit.geocaching);
    add(UploadSite::Opencaching, visit.opencaching);
    if (visit.uploaded.isValid()) {
        const QDateTime local = visit.uploaded.toTimeZone(LocalTime::userZone());
        lines << QStringLiteral("Als Entwurf hochgeladen zu %1 am %2 um %3")
                     .arg(SiteLabel(UploadSite::Geocaching), local.toString(QStringLiteral("dd.MM.yyyy")),
                          local.toString(QStringLiteral("HH:mm")));
    }
    return lines.join(u'\n');
}

QString ExportedDay(const QDateTime &when)
{
    return when.isValid() ? when.toTimeZone(LocalTime::userZone()).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// An upload wins over any export, whatever their dates.
QString ExportedColumnText(const ExportedVisit &visit)
{
    if (visit.uploaded.isValid())
        return QStringLiteral("hochgeladen ") + ExportedDay(visit.uploaded);
    return ExportedDay(visit.Latest());
}

// The code is upper-cased here so that the stored text matches the capitals VisitKeyOf hashes.
RecordedLog RecordedLogOf(const FieldNote &entry)
{
    return {entry.cacheCode().toUpper(), visitMoment(entry), entry.logType()};
}

QString UploadRecord::DefaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Exportiert.sqlite"));
}

UploadRecord::UploadRecord(QString path, int busyMilliseconds)
    : m_path(std::move(path)), m_busyMilliseconds(busyMilliseconds)
{
}

// Path and timeout are captured by value, so the task does not depend on this object. The lambda
// builds its own UploadRecord and therefore its own connection on the new thread.
std::future<UploadRecord::Contents> UploadRecord::ReadInBackground() const
{
    return std::async(std::launch::async, [path = m_path, busy = m_busyMilliseconds] {
        // A connection of this thread's own: Qt's connections stay in the thread that made them.
        UploadRecord record(path, busy);
        Contents contents;
        contents.visits = record.Read(&contents.problem);
        return contents;
    });
}

// The connection name is random on each call, so calls from different threads get distinct Qt
// connections.
UploadRecord::Outcome UploadRecord::Use(const std::function<QSqlError(QSqlDatabase &)> &work)
{
    // Open only while in use: the other program may set a damaged record aside meanwhile,
    // and a connection kept open would go on writing into the file set aside.
    const QString connection =
        QStringLiteral("wendrix-upload-record-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    Outcome outcome;
    // At most two passes; the second runs only after a damaged record was renamed, so
    // makePrivateFile then creates a fresh file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlError error;
        QString problem;
        // An empty result from PrivateFolder is failure, with the reason in problem.
        if (PrivateFolder(QFileInfo(m_path).absolutePath(), &problem).isEmpty()) {
            outcome.message = problem;
            return outcome;
        }
        if (const QString reason = makePrivateFile(m_path); !reason.isEmpty()) {
            outcome.message = CannotCreateMessage(m_path, reason);
            return outcome;
        }
        {
            // The QSqlDatabase lives in its own block so it is destroyed before removeDatabase,
            // which Qt needs in order to drop the connection without warnings.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(m_path);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyMilliseconds));
            if (!database.open()) {
                error = database.lastError();
            } else {
                QSqlQuery create(database);
                // Qt reads texts as UTF-16: stored so, they are not converted row by row. Only
                // a new record takes it; an older one stays as it is.
                create.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
                // Creating the table and adding the column both run before work on every open, so
                // work can rely on the current schema.
                error = create.exec(Table) ? addUploadedColumn(database) : create.lastError();
                if (!error.isValid())
                    error = work(database);
            }
            database.close();
        }
        QSqlDatabase::removeDatabase(connection);
        if (!error.isValid()) {
            outcome.done = true;
            return outcome;
        }
        // Stops, with reasonOf's text, on a failure in the second pass or on a first failure that
        // is not damage.
        if (attempt > 0 || !isDamage(error)) {
            outcome.message = reasonOf(error);
            return outcome;
        }
        // Only once: a record that is still unusable after that is told as it is.
        const QString aside = m_path + QStringLiteral(".beschaedigt-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // If the damaged file cannot be renamed, a second pass would meet the same damage, so Use
        // stops here.
        if (!QFile::rename(m_path, aside)) {
            outcome.message = reasonOf(error);
            return outcome;
        }
        // Kept even when the second pass then succeeds, so SetAsideNotice can tell the user.
        outcome.setAside = aside;
    }
    return outcome;
}

QString UploadRecord::SetAsideNotice(const Outcome &outcome)
{
    if (outcome.setAside.isEmpty())
        return QString();
    return QStringLiteral("Der Exportvermerk war beschädigt; er liegt nun unter \"%1\", und ein neuer ist "
                          "begonnen.")
        .arg(QDir::toNativeSeparators(outcome.setAside));
}

ExportedVisits UploadRecord::Read(QString *problem)
{
    ExportedVisits visits;
    const Outcome outcome = Use([&visits](QSqlDatabase &database) {
        // Cleared each time work runs, because a first pass may have filled rows before it hit the
        // damage.
        visits.clear();
        QSqlQuery query(database);
        query.setForwardOnly(true);
        // Room for all at once: growing the table step by step costs more than the count.
        if (query.exec(QStringLiteral("SELECT count(*) FROM uploads")) && query.next())
            visits.reserve(query.value(0).toLongLong());
        // The expression site = ? gives true for geocaching rows and false for any other site, so
        // one query fills both columns.
        query.prepare(QStringLiteral("SELECT site = ?, code, visit, exported, uploaded FROM uploads"));
        query.addBindValue(StoredSiteName(UploadSite::Geocaching));
        if (!query.exec())
            return query.lastError();
        while (query.next()) {
            // operator[] creates an empty ExportedVisit the first time a key appears; a visit's
            // geocaching and opencaching rows share that entry.
            ExportedVisit &visit = visits[VisitKeyOf(query.value(1).toString(), query.value(2).toString())];
            const bool geocaching = query.value(0).toBool();
            (geocaching ? visit.geocaching : visit.opencaching) =
                QDateTime::fromSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC);
            // Only the geocaching row's upload time counts; NULL (a file export only) leaves
            // uploaded invalid.
            if (geocaching && !query.isNull(4))
                visit.uploaded = QDateTime::fromSecsSinceEpoch(query.value(4).toLongLong(), Qt::UTC);
        }
        return query.lastError();
    });
    // When problem is given it is always written: the set-aside notice on success, often empty, or
    // the read failure.
    if (problem) {
        const QString notice = SetAsideNotice(outcome);
        *problem = outcome.done ? notice
                                : QStringLiteral("Der Exportvermerk lässt sich nicht lesen: %1").arg(outcome.message);
    }
    if (!outcome.done)
        visits.clear();
    return visits;
}

// Each row index goes through list.Entry to a RecordedLog before the database is touched. The
// invalid uploadedAt makes Write store NULL, which keeps any earlier upload time.
QString UploadRecord::Add(UploadSite site, const FieldNotesList &list, const QList<int> &rows, const QString &file,
                          const QDateTime &exportedAt)
{
    QList<RecordedLog> logs;
    logs.reserve(rows.size());
    for (const int row : rows)
        logs << RecordedLogOf(list.Entry(row));
    const Outcome outcome = Write(site, logs, file, exportedAt, QDateTime());
    if (!outcome.done)
        return QStringLiteral("Dieser Export wurde nicht vermerkt: %1 Die Datei ist geschrieben; beim nächsten "
                              "Import sind diese Besuche wieder markiert.")
            .arg(outcome.message);
    return SetAsideNotice(outcome);
}

QString UploadRecord::AddUploaded(const QList<RecordedLog> &logs, const QString &file, const QDateTime &uploadedAt)
{
    // The export time and the upload time are the same moment.
    const Outcome outcome = Write(UploadSite::Geocaching, logs, file, uploadedAt, uploadedAt);
    if (!outcome.done)
        return QStringLiteral("Das Hochladen wurde nicht vermerkt: %1 Die Entwürfe sind auf der Website; ein "
                              "weiteres Hochladen lässt sie aus, solange sie dort Entwürfe sind.")
            .arg(outcome.message);
    return SetAsideNotice(outcome);
}

UploadRecord::Outcome UploadRecord::Write(UploadSite site, const QList<RecordedLog> &logs, const QString &file,
                                          const QDateTime &exportedAt, const QDateTime &uploadedAt)
{
    return Use([&](QSqlDatabase &database) {
        // One transaction: an evening of 500 logs is one write, and all of it or none.
        if (!database.transaction())
            return database.lastError();
        QSqlQuery insert(database);
        // A file export of a log that went up as a draft keeps when it went up.
        insert.prepare(QStringLiteral("INSERT INTO uploads (site, code, visit, type, exported, file, uploaded) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (site, code, visit) DO UPDATE SET "
                                      "type = excluded.type, exported = excluded.exported, file = excluded.file, "
                                      "uploaded = coalesce(excluded.uploaded, uploaded)"));
        // Every row of this call stores the same absolute path with native separators.
        const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        for (const RecordedLog &log : logs) {
            insert.addBindValue(StoredSiteName(site));
            insert.addBindValue(log.code);
            insert.addBindValue(log.moment);
            insert.addBindValue(log.type);
            insert.addBindValue(exportedAt.toSecsSinceEpoch());
            insert.addBindValue(path);
            // A NULL of integer type when there was no upload, so the coalesce in the statement
            // keeps the upload time already stored.
            insert.addBindValue(uploadedAt.isValid() ? QVariant(uploadedAt.toSecsSinceEpoch())
                                                     : QVariant(QMetaType::fromType<qlonglong>()));
            // A failed row rolls back every row of this call.
            if (!insert.exec()) {
                const QSqlError error = insert.lastError();
                database.rollback();
                return error;
            }
        }
        if (!database.commit()) {
            const QSqlError error = database.lastError();
            database.rollback();
            return error;
        }
        return QSqlError();
    });
}
