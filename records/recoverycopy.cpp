/*
 * Writes and reads the crash-recovery copy and moves copy files aside. EncodeRecoveryCopy puts a
 * fixed first line, six key=value header lines and an empty line before the working-file body.
 * ParseRecoveryCopy checks every one of these, including the body's length and SHA-256 digest,
 * before it lets ParseWorkingFile read the body. RestoreRecoveryCopy loads a parsed copy into a
 * list. The other functions rename copy files under time-stamped names next to RecoveryCopyPath
 * and list the ones that were put off.
 */
#include "records/recoverycopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Must be the first header line exactly: ParseRecoveryCopy treats any copy whose first line
// differs as damaged, so changing this makes every existing copy unreadable.
const QByteArray Magic = "Wendrix-Wiederherstellung 1";

// Lower-case hex of SHA-256, 64 characters, compared byte for byte with the header's sha256 value.
QByteArray checksum(QByteArrayView body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// These numbers are what the kind= line stores; ParseRecoveryCopy maps 1 and 2 back and accepts
// only 0 to 2, so the two must change together. The final return covers a value outside the enum.
int kindNumber(CurrentFileKind kind)
{
    switch (kind) {
    case CurrentFileKind::None:
        return 0;
    case CurrentFileKind::WorkingFile:
        return 1;
    case CurrentFileKind::DeviceFile:
        return 2;
    }
    return 0;
}

} // namespace

// The fields go in a fixed order because the parser checks header line i against the i-th key.
// Every header line holds its key, so the first "\n\n" in the bytes is always the end of the
// header, even when the body itself holds empty lines.
QByteArray EncodeRecoveryCopy(const RecoveryState &state, const QStringList &workingFileLines)
{
    const QByteArray body = EncodeWorkingFile(workingFileLines);
    QByteArray bytes = Magic + '\n';
    // Percent-encoded: a path may hold any character, a line break included.
    bytes += "file=" + QUrl::toPercentEncoding(state.currentFile) + '\n';
    bytes += "kind=" + QByteArray::number(kindNumber(state.kind)) + '\n';
    bytes += "entries=" + QByteArray(state.entriesModified ? "1" : "0") + '\n';
    // E.g. 2016-09-25T10:15:00Z. An invalid written gives an empty value, which the parser then
    // rejects, so such a copy reads back as damaged.
    bytes += "time=" + state.written.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    bytes += "length=" + QByteArray::number(body.size()) + '\n';
    bytes += "sha256=" + checksum(body) + '\n';
    bytes += '\n';
    return bytes + body;
}

RecoveryCopy ParseRecoveryCopy(QByteArrayView bytes)
{
    RecoveryCopy damaged;
    damaged.damaged = true;
    // The body starts two bytes after the first empty line.
    const qsizetype end = bytes.indexOf(QByteArrayView("\n\n"));
    if (end < 0)
        return damaged;
    const QList<QByteArray> lines = bytes.first(end).toByteArray().split('\n');
    // Exactly seven lines: the fixed first line and the six fields, so an extra or missing field
    // counts as damage.
    if (lines.size() != 7 || lines[0] != Magic)
        return damaged;
    const char *keys[] = {"file=", "kind=", "entries=", "time=", "length=", "sha256="};
    QList<QByteArray> values;
    for (int i = 0; i < 6; ++i) {
        if (!lines[i + 1].startsWith(keys[i]))
            return damaged;
        values << lines[i + 1].mid(qstrlen(keys[i]));
    }
    const QByteArrayView body = bytes.sliced(end + 2);
    bool ok = false;
    // Length and checksum are checked before any field is interpreted, so a body that was cut
    // short or altered is rejected here.
    const qsizetype length = values[4].toLongLong(&ok);
    if (!ok || length != body.size() || values[5] != checksum(body))
        return damaged;

    RecoveryCopy copy;
    copy.state.currentFile = QUrl::fromPercentEncoding(values[0]);
    const int kind = values[1].toInt(&ok);
    if (!ok || kind < 0 || kind > 2)
        return damaged;
    copy.state.kind = kind == 1   ? CurrentFileKind::WorkingFile
                      : kind == 2 ? CurrentFileKind::DeviceFile
                                  : CurrentFileKind::None;
    if (values[2] != "0" && values[2] != "1")
        return damaged;
    copy.state.entriesModified = values[2] == "1";
    // The stored text ends in Z, so the parsed time comes back in UTC.
    copy.state.written = QDateTime::fromString(QString::fromLatin1(values[3]), Qt::ISODate);
    if (!copy.state.written.isValid())
        return damaged;
    copy.content = ParseWorkingFile(body);
    // An error anywhere in the body damages the whole copy, not only the entries after it.
    if (!copy.content.error.isEmpty())
        return damaged;
    return copy;
}

QString RecoveryCopyPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Wiederherstellung.wdx"));
}

// Entries are appended in their stored order, then their times are corrected and the view filled,
// before the current file is set and the list opened. A copy with only the running number changed
// flags just that number, not the entries.
void RestoreRecoveryCopy(FieldNotesList &list, const RecoveryCopy &copy)
{
    list.Clear();
    // With no running number in the copy, the list keeps the one Clear left it.
    if (copy.content.runningNumber)
        list.SetRunningNumber(*copy.content.runningNumber);
    for (const FieldNote &entry : copy.content.entries)
        list.Append(entry);
    // Not sorted again: the list had its order, and the exchange sort's two passes need
    // not leave an order as it found it.
    list.CorrectAllTimes();
    list.Fill();
    list.SetCurrentFile(copy.state.currentFile, copy.state.kind);
    list.SetOpen(true);
    if (copy.state.entriesModified)
        list.SetModified(true);
    else
        list.SetRunningNumberModified();
}

namespace {

const QString PutOffMark = QStringLiteral(".zurueckgestellt-");

// Local time to the second, e.g. path + mark + "20160925-101500", so two calls within one second
// give the same name.
QString withTime(const QString &path, const QString &mark)
{
    return path + mark + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

// Removing the file when the rename fails keeps the damaged copy from being offered again; the
// empty result tells the caller it is gone.
QString SetDamagedCopyAside(const QString &path)
{
    const QString aside = withTime(path, QStringLiteral(".beschaedigt-"));
    if (QFile::rename(path, aside))
        return aside;
    QFile::remove(path);
    return {};
}

QString PutCopyOff(const QString &path)
{
    QString aside = withTime(path, PutOffMark);
    // Put off twice within a second: the earlier copy keeps its name.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = withTime(path, PutOffMark) + u'-' + QString::number(n);
    return QFile::rename(path, aside) ? aside : QString();
}

// Matches the copy's own file name, then the put-off mark, then anything. Reverse name order puts
// newer stamps first because of the yyyyMMdd-HHmmss layout, and a "-2" name, made later, sorts
// before its twin.
QStringList CopiesPutOff()
{
    const QFileInfo copy(RecoveryCopyPath());
    const QDir folder = copy.absoluteDir();
    QStringList found;
    const QStringList names =
        folder.entryList({copy.fileName() + PutOffMark + u'*'}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names)
        found << folder.filePath(name);
    return found;
}

// The singular is used only for exactly one; zero gives "0 Einträgen".
QString EntriesOfCopyText(const RecoveryCopy &copy)
{
    const qsizetype count = copy.content.entries.size();
    return count == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträgen").arg(count);
}
