/*
 * Reads the device's XML log file into DeviceLog records with a streaming reader that counts
 * element depth by hand. Depth 1 must be the logs root, each log element at depth 2 opens a
 * record, and code, time, result and comment at depth 3 fill it. Control bytes are first turned
 * into U+FFFD so the reader does not stop at them. endLog then counts as skipped any log that
 * holds such a mark, lacks a code or has no readable time with offset. Bad structure yields only
 * an error message, while a file cut off after the root keeps the logs already completed.
 */
#include "records/devicelogs.h"

#include "records/fieldnote.h"
#include "records/logtypes.h"
#include "records/userfile.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Deeper than the file's four levels by far; a deeper file is none of a device's.
constexpr int MaxDepth = 16;
// Offsets the world's clocks use, and a little more.
constexpr int MaxOffsetSeconds = 15 * 3600;

// Control bytes make the XML ill-formed as it stands: each becomes a character that marks
// its log as damaged, so that the logs around it are still read.
const char16_t Damaged = u'\uFFFD';

// Bytes from 0x80 up pass unchanged, so multibyte UTF-8 stays intact. Each replaced byte grows to
// three, so the reserve is only a lower bound.
QByteArray withControlBytesMarked(QByteArrayView bytes)
{
    QByteArray cleaned;
    cleaned.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            cleaned.append("\xEF\xBF\xBD"); // U+FFFD in UTF-8
        else
            cleaned.append(c);
    }
    return cleaned;
}

QString notSuchFileMessage(const QString &path, const QString &why)
{
    return QStringLiteral("Datei \"%1\" ist keine Log-Datei eines GPS-Geräts (geocache_logs.xml): %2")
        .arg(QDir::toNativeSeparators(path), why);
}

// "2016-09-03T11:40:03+02:00", with its offset ("Z" for UTC); nothing else.
bool readTime(const QString &text, DeviceLog &log)
{
    const QString trimmed = text.trimmed();
    // A bare time is refused because its zone would be unknown. The check looks six characters
    // from the end: in "2016-09-03T11:40:03+02:00" that is the '+'.
    const bool hasOffset = trimmed.endsWith(u'Z') ||
                           (trimmed.size() > 6 && (trimmed.at(trimmed.size() - 6) == u'+' ||
                                                   trimmed.at(trimmed.size() - 6) == u'-'));
    if (!hasOffset)
        return false;
    const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODate);
    // offsetFromUtc is in seconds, so "+02:00" stores 7200, and utc holds the same instant in UTC.
    if (!moment.isValid() || qAbs(moment.offsetFromUtc()) > MaxOffsetSeconds)
        return false;
    log.offsetSeconds = moment.offsetFromUtc();
    log.utc = moment.toUTC();
    return true;
}

} // namespace

DeviceLogsContent ParseDeviceLogs(QByteArrayView bytes, const QString &path)
{
    DeviceLogsContent content;
    if (bytes.trimmed().isEmpty()) {
        content.error = notSuchFileMessage(path, QStringLiteral("die Datei ist leer."));
        return content;
    }
    const QByteArray cleaned = withControlBytesMarked(bytes);
    QXmlStreamReader xml(cleaned);
    int depth = 0;
    bool rootSeen = false;
    bool inLog = false;
    bool logDamaged = false;
    DeviceLog log;
    QString timeText;
    bool timeSeen = false;

    // Runs at the log's end tag. The code is trimmed before the emptiness test, so a code of
    // blanks counts as missing. inLog is cleared either way.
    const auto endLog = [&] {
        const bool damaged = logDamaged || log.code.contains(Damaged) || timeText.contains(Damaged) ||
                             log.result.contains(Damaged) || log.comment.contains(Damaged);
        log.code = log.code.trimmed();
        if (damaged || log.code.isEmpty() || !timeSeen || !readTime(timeText, log))
            ++content.skipped;
        else
            content.logs.push_back(log);
        inLog = false;
    };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth is checked before the element is looked at; past MaxDepth every log read so
            // far is discarded.
            if (++depth > MaxDepth) {
                content = {};
                content.error = notSuchFileMessage(path, QStringLiteral("zu tief verschachtelt."));
                return content;
            }
            const QStringView name = xml.name();
            if (depth == 1) {
                if (name != u"logs") {
                    content.error = notSuchFileMessage(path, QStringLiteral("kein Element \"logs\"."));
                    return content;
                }
                rootSeen = true;
            } else if (depth == 2 && name == u"log") {
                // Each log starts from fresh fields, so values of the previous log cannot carry
                // into one that lacks them.
                inLog = true;
                logDamaged = false;
                log = DeviceLog();
                timeText.clear();
                timeSeen = false;
            } else if (depth == 3 && inLog) {
                // Other names at depth 3 leave field null and are walked through as ordinary
                // elements. timeSeen is set even when the time text is unreadable; readTime in
                // endLog then decides.
                QString *field = name == u"code"      ? &log.code
                                 : name == u"time"    ? &timeText
                                 : name == u"result"  ? &log.result
                                 : name == u"comment" ? &log.comment
                                                      : nullptr;
                if (name == u"time")
                    timeSeen = true;
                if (field) {
                    // Text only; an element inside a field is no log of a device.
                    *field = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    // readElementText consumes the end tag, so the EndElement branch never sees
                    // it; without this decrement every later depth would be one too high.
                    --depth;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inLog)
                endLog();
            --depth;
        }
    }
    if (xml.hasError()) {
        // Cut off while the device wrote it, or unplugged: the logs before the cut stand.
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && rootSeen) {
            if (inLog)
                ++content.skipped;
            return content;
        }
        // Qt's own wording is English: the line tells the user enough.
        const QString why = QStringLiteral("Zeile %1 ist kein gültiges XML.").arg(xml.lineNumber());
        content = {};
        content.error = notSuchFileMessage(path, why);
        return content;
    }
    if (!rootSeen)
        content.error = notSuchFileMessage(path, QStringLiteral("kein Element \"logs\"."));
    return content;
}

DeviceLogsContent ReadDeviceLogs(const QString &path)
{
    DeviceLogsContent content;
    const QByteArray bytes = ReadUserFile(path, &content.error);
    if (!content.error.isEmpty())
        return content;
    return ParseDeviceLogs(bytes, path);
}

QString LogTypeOfResult(const QString &word)
{
    const QString spoken = word.trimmed().toLower();
    if (spoken == QLatin1String("found it"))
        return LogTypeName(LogType::FoundIt);
    if (spoken == QLatin1String("did not find") || spoken == QLatin1String("didn't find it"))
        return LogTypeName(LogType::DidntFindIt);
    if (spoken == QLatin1String("needs repair") || spoken == QLatin1String("needs maintenance"))
        return LogTypeName(LogType::NeedsMaintenance);
    // The visits file's own names, in any letter case.
    const int index = LogTypeIndex(word.trimmed());
    if (index != NoLogType)
        return LogTypeNames()[index];
    // An unknown word comes back trimmed but not lowercased, so its spelling survives.
    return word.trimmed();
}

QString DeviceLogsBeside(const QString &visitsFile)
{
    // Listing the folder lets the name match in any letter case even where the file system tells
    // case apart; the first match listed wins.
    const QDir folder = QFileInfo(visitsFile).absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Readable)) {
        if (name.compare(QLatin1String("geocache_logs.xml"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return QString();
}

QString OffsetText(int offsetSeconds)
{
    // For example 19800 seconds gives "UTC+05:30".
    return QStringLiteral("UTC") + OffsetSuffix(offsetSeconds);
}
