// wendrix-cli: the program's file handling without its window, for scripts and checks.

#include "records/fieldnoteslist.h"
#include "records/visitsfile.h"
#include "timezones/localtime.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int ExitRejected = 1;
constexpr int ExitUsage = 2;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "Aufruf:\n"
             "  wendrix-cli list DATEI [--tz ZONE]\n"
             "      Zeigt die Einträge einer geocache_visits.txt nach Import, Sortierung und\n"
             "      Ortszeit-Korrektur, ein Eintrag je Zeile, durch Tabulatoren getrennt:\n"
             "      Code, Datum, Zeit, Gerätedatum, Gerätezeit, Typ, markiert (0/1), Notes.\n"
             "  ZONE: eine Zeitzone wie Europe/Berlin oder UTC+05:30; sonst die des Systems."
          << Qt::endl;
    return ExitUsage;
}

// One line per entry: tabs and line breaks inside the notes are written as escapes.
QString escaped(QString text)
{
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\r"), QLatin1String("\\n"));
    text.replace(QLatin1String("\t"), QLatin1String("\\t"));
    return text;
}

int list(const QString &path)
{
    FieldNotesList list;
    const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
    if (!outcome.error.isEmpty()) {
        err() << outcome.error << Qt::endl;
        return ExitRejected;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TCache &entry = list.Entry(i);
        out() << entry.GetGCNummer() << '\t' << entry.GetDatum() << '\t' << entry.GetKorrTime() << '\t'
              << entry.GetDatumUTC() << '\t' << entry.GetTime() << '\t' << entry.GetTyp() << '\t'
              << (entry.GetAngewaehlt() ? '1' : '0') << '\t' << escaped(entry.GetNotes()) << '\n';
    }
    if (!outcome.information.isEmpty())
        err() << outcome.information << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    const qsizetype tz = args.indexOf(QLatin1String("--tz"));
    if (tz >= 0) {
        if (tz + 1 >= args.size())
            return usage();
        const QTimeZone zone(args[tz + 1].toUtf8());
        if (!zone.isValid()) {
            err() << QStringLiteral("Unbekannte Zeitzone: %1").arg(args[tz + 1]) << Qt::endl;
            return ExitUsage;
        }
        LocalTime::setUserZone(zone);
        args.remove(tz, 2);
    }

    if (args.size() == 2 && args[0] == QLatin1String("list"))
        return list(args[1]);
    return usage();
}
