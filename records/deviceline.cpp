/*
 * Splits a visits-file line by cutting fields off the front of one shrinking view, in line order.
 * Each cut stops at the first separator, and the notes keep whatever remains.
 */
#include "records/deviceline.h"

#include <algorithm>

DeviceLine SplitDeviceLine(QStringView s)
{
    auto takeUntil = [&s](QChar separator, qsizetype alsoDrop) {
        const qsizetype p = s.indexOf(separator);
        const QStringView field = p < 0 ? QStringView() : s.left(p);
        s = s.mid(std::min(s.size(), p + 1 + alsoDrop));
        return field;
    };
    DeviceLine fields;
    fields.code = takeUntil(u',', 0);
    fields.date = takeUntil(u'T', 0);
    // The character after the "Z" is the comma before the type.
    fields.time = takeUntil(u'Z', 1);
    fields.type = takeUntil(u',', 0);
    fields.notes = s;
    return fields;
}
