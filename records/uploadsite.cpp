/*
 * Maps the two sites to the names they are stored and shown under, and decides by code prefix,
 * ignoring case, which site accepts a cache.
 */
#include "records/uploadsite.h"

QString StoredSiteName(UploadSite site)
{
    return site == UploadSite::Geocaching ? QStringLiteral("geocaching") : QStringLiteral("opencaching");
}

QString SiteLabel(UploadSite site)
{
    return site == UploadSite::Geocaching ? QStringLiteral("geocaching.com") : QStringLiteral("opencaching.de");
}

// E.g. gc12 counts as a GC code. Geocaching refuses OC codes; Opencaching refuses only codes with
// neither prefix.
QString CodeRefusal(UploadSite site, const QString &code)
{
    const bool geocaching = code.startsWith(QLatin1String("GC"), Qt::CaseInsensitive);
    if (site == UploadSite::Geocaching)
        return geocaching ? QString() : QStringLiteral("kein GC-Code");
    const bool opencaching = code.startsWith(QLatin1String("OC"), Qt::CaseInsensitive);
    return geocaching || opencaching ? QString() : QStringLiteral("weder GC- noch OC-Code");
}
