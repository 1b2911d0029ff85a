#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <vector>

class FieldNote;

// The site's drafts: what a signed-in web client reads of the logs the site holds as drafts.
// Read from other clients, not from a published interface; what the site changes, changes
// here.
//   GET <site>/api/proxy/web/v1/LogDrafts?skip=0&take=50
//   {"total": 2, "data": [{"referenceCode": "LD1", "logTypeId": 2, "dateLoggedUtc":
//    "2024-06-16T03:40:00", "geocache": {"referenceCode": "GC2NY"}, ...}, ...]}
struct SiteDraft
{
    QString reference; // the draft's own code
    QString cacheCode;
    QString logType;   // as the visits file names it: "Found it", "Didn't find it", ...
    QDateTime loggedUtc;
};

struct DraftsPage
{
    int total = 0; // drafts on all pages
    int items = 0; // entries on this page, those that could not be compared too
    std::vector<SiteDraft> drafts;
    // The German message when the answer is no drafts list; then nothing else is valid.
    QString error;
};

// How many drafts a page asks for.
inline constexpr int DraftsPerPage = 50;

QUrl DraftsListUrl(const QString &site, int skip);
// Where a drafts file is sent: POST, multipart/form-data, one part "file-0".
QUrl DraftsUploadUrl(const QString &site);
DraftsPage ParseDraftsPage(QByteArrayView answer);

// The log type of the site's number; a number of no known type gives "Typ <n>".
QString LogTypeOfDraft(int logTypeId);

// Whether entry's log is one of drafts already: the same code (any letter case), the same
// UTC minute and the same log type.
bool IsAlreadyDraft(const FieldNote &entry, const std::vector<SiteDraft> &drafts);
