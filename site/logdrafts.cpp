/*
 * Builds the addresses of the site's drafts interface, reads its JSON list answers into SiteDraft
 * records and matches field notes against them. ParseDraftsPage checks the answer's size and shape
 * before reading it, keeps only entries that can be compared, and turns each log type number into
 * the name the visits file uses. IsAlreadyDraft compares a field note with those records by cache
 * code, UTC minute and log type.
 */
#include "site/logdrafts.h"

#include "records/fieldnote.h"
#include "records/logtypes.h"
#include "timezones/localtime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

// Far beyond a page of 50 drafts; an answer larger than this is none of the list's.
constexpr qsizetype MaxAnswerBytes = 16 * 1024 * 1024;

QString notAListMessage(const QString &why)
{
    return QStringLiteral("Die Website hat keine Liste der Entwürfe geschickt (%1).").arg(why);
}

// "2024-06-16T03:40:00", UTC without its "Z", now and then with milliseconds or a "Z".
QDateTime readUtc(const QString &text)
{
    // "2024-06-16T03:40:00.250Z" loses its Z, parses with its milliseconds and is then marked as
    // UTC; unreadable text gives an invalid QDateTime, and ParseDraftsPage skips that draft.
    QString moment = text.trimmed();
    if (moment.endsWith(u'Z'))
        moment.chop(1);
    QDateTime utc = QDateTime::fromString(moment, Qt::ISODateWithMs);
    if (!utc.isValid())
        return {};
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

// The drafts interface below the site's address, whatever path that has.
QUrl draftsApi(const QString &site, const QString &rest)
{
    QUrl url(site);
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("api/proxy/web/v1/LogDrafts") + rest);
    return url;
}

} // namespace

QUrl DraftsUploadUrl(const QString &site)
{
    return draftsApi(site, QStringLiteral("/upload"));
}

QUrl DraftsListUrl(const QString &site, int skip)
{
    QUrl url = draftsApi(site, QString());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("skip"), QString::number(skip));
    // skip 100 gives the query "skip=100&take=50".
    query.addQueryItem(QStringLiteral("take"), QString::number(DraftsPerPage));
    url.setQuery(query);
    return url;
}

DraftsPage ParseDraftsPage(QByteArrayView answer)
{
    DraftsPage page;
    if (answer.size() > MaxAnswerBytes) {
        page.error = notAListMessage(QStringLiteral("die Antwort ist zu groß"));
        return page;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        page.error = notAListMessage(QStringLiteral("die Antwort ist kein JSON-Objekt"));
        return page;
    }
    const QJsonObject list = document.object();
    const QJsonValue total = list.value(QLatin1String("total"));
    const QJsonValue data = list.value(QLatin1String("data"));
    // total must be a number from 0 to 1e9, which also keeps the cast to int below from
    // overflowing.
    if (!total.isDouble() || !data.isArray() || total.toDouble() < 0 || total.toDouble() > 1e9) {
        page.error = notAListMessage(QStringLiteral("\"total\" oder \"data\" fehlt"));
        return page;
    }
    page.total = int(total.toDouble());
    const QJsonArray items = data.toArray();
    // Counted before any entry is left out, so ReadPage can tell an empty page from one whose
    // entries were all skipped.
    page.items = int(items.size());
    for (const QJsonValue &item : items) {
        // An entry that is not an object reads as an empty object and is dropped by the check
        // below.
        const QJsonObject draft = item.toObject();
        SiteDraft read;
        read.reference = draft.value(QLatin1String("referenceCode")).toString();
        read.cacheCode = draft.value(QLatin1String("geocache")).toObject().value(QLatin1String("referenceCode")).toString();
        read.loggedUtc = readUtc(draft.value(QLatin1String("dateLoggedUtc")).toString());
        const QJsonValue type = draft.value(QLatin1String("logTypeId"));
        // A draft that cannot be compared can only be left out of the comparison.
        if (read.cacheCode.isEmpty() || !read.loggedUtc.isValid() || !type.isDouble())
            continue;
        read.logType = LogTypeOfDraft(type.toInt());
        page.drafts.push_back(read);
    }
    return page;
}

QString LogTypeOfDraft(int logTypeId)
{
    // Only the listed numbers have names; 46 gets a fixed English name, and any other number, such
    // as 7, becomes "Typ 7".
    switch (logTypeId) {
    case 2:
        return LogTypeName(LogType::FoundIt);
    case 3:
        return LogTypeName(LogType::DidntFindIt);
    case 4:
        return LogTypeName(LogType::WriteNote);
    case 9:
        return LogTypeName(LogType::WillAttend);
    case 10:
        return LogTypeName(LogType::Attended);
    case 11:
        return LogTypeName(LogType::WebCamPhotoTaken);
    case 45:
        return LogTypeName(LogType::NeedsMaintenance);
    case 46:
        return QStringLiteral("Owner Maintenance");
    }
    return QStringLiteral("Typ %1").arg(logTypeId);
}

bool IsAlreadyDraft(const FieldNote &entry, const std::vector<SiteDraft> &drafts)
{
    const auto day = LocalTime::readDate(entry.utcDate());
    const auto clock = LocalTime::readTimeOfDay(entry.utcTime());
    // A field note whose date or time cannot be read never counts as a draft.
    if (!day || !clock)
        return false;
    const int type = LogTypeIndex(entry.logType());
    for (const SiteDraft &draft : drafts) {
        const QDateTime logged = draft.loggedUtc;
        // Only hour and minute are compared, so a note at 03:40:59 matches a draft logged at
        // 03:40:00; a note without a known log type never matches.
        if (draft.cacheCode.compare(entry.cacheCode(), Qt::CaseInsensitive) == 0 && logged.date() == *day &&
            logged.time().hour() == clock->hour() && logged.time().minute() == clock->minute() &&
            LogTypeIndex(draft.logType) == type && type != NoLogType)
            return true;
    }
    return false;
}
