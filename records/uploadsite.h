#pragma once

#include <QString>

// The two sites an evening's logs go to.
enum class UploadSite
{
    Geocaching,
    Opencaching
};

// The site as the upload record stores it: "geocaching", "opencaching".
QString StoredSiteName(UploadSite site);
// The site as messages name it: "geocaching.com", "opencaching.de".
QString SiteLabel(UploadSite site);

// Empty when site takes a log of a cache with this code; else the German reason, short.
// Geocaching takes "GC" codes; Opencaching "OC" codes and "GC" codes, which it maps to its
// own listings of the same caches.
QString CodeRefusal(UploadSite site, const QString &code);
