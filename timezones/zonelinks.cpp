#include "timezones/zonelinks.h"

#include <QFile>
#include <QHash>

namespace {

QString &linksFile()
{
    static QString path = QStringLiteral("/usr/share/zoneinfo/tzdata.zi");
    return path;
}

// Link name -> target, as read from the file.
const QHash<QByteArray, QByteArray> &links()
{
    static QString readFrom;
    static QHash<QByteArray, QByteArray> table;
    if (readFrom == linksFile())
        return table;
    readFrom = linksFile();
    table.clear();
    QFile file(readFrom);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (!line.startsWith("L "))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 3)
            table.insert(words[2], words[1]);
    }
    return table;
}

} // namespace

QByteArray CanonicalZoneId(const QByteArray &id)
{
    const auto &table = links();
    QByteArray canonical = id;
    // A link may lead to another link in older databases; a loop ends after a few steps.
    for (int step = 0; step < 4; ++step) {
        const auto found = table.constFind(canonical);
        if (found == table.constEnd())
            break;
        canonical = *found;
    }
    return canonical;
}

void SetZoneLinksFile(const QString &path)
{
    linksFile() = path;
}
