// wendrix-cli: the program's file handling without its window, for scripts and checks.

#include "compose/preview.h"
#include "compose/templates.h"
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/uploadrecord.h"
#include "records/visitsfile.h"
#include "records/workingfile.h"
#include "support/applicationfolder.h"
#include "support/programname.h"
#include "timezones/localtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

namespace {

// Status 1: the command was understood but could not be carried out, such as an unreadable file or
// template, an empty list or a failed write; status 2: wrong use, bad option values included.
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

QString usageText()
{
    // German like the program's other messages; --help prints it to stdout, usage() to stderr.
    return QStringLiteral(
        "Aufruf:\n"
        "  wendrix-cli list DATEI [--tz ZONE]\n"
        "      Zeigt die Einträge nach Import, Sortierung und Ortszeit-Korrektur, einen je\n"
        "      Zeile, durch Tabulatoren getrennt: Code, Datum, Zeit, Gerätedatum,\n"
        "      Gerätezeit, Typ, markiert (0/1), Notes, exportiert für geocaching.com,\n"
        "      exportiert für opencaching.de (Datum oder leer).\n"
        "  wendrix-cli save DATEI -o ARBEITSDATEI [--number N] [--tz ZONE]\n"
        "      Schreibt die Einträge als Arbeitsdatei.\n"
        "  wendrix-cli export DATEI -o UPLOADDATEI [--found VORLAGE] [--notfound VORLAGE]\n"
        "                     [--number N] [--tz ZONE] [--for geocaching|opencaching] [--all]\n"
        "      Schreibt die Upload-Datei der markierten Einträge, für geocaching.com oder\n"
        "      für den Feldnotizen-Import von opencaching.de, und vermerkt sie als exportiert.\n"
        "      Logs, die für diese Website schon exportiert sind, bleiben draußen; mit --all\n"
        "      kommen alle markierten in die Datei.\n"
        "  wendrix-cli preview DATEI --entry N -o SEITE [--found VORLAGE] [--notfound VORLAGE]\n"
        "                      [--number N] [--nickname NAME] [--tz ZONE]\n"
        "      Schreibt die HTML-Vorschau des N-ten Eintrags (ab 1).\n"
        "  wendrix-cli --help\n"
        "      Zeigt diese Hilfe.\n"
        "  wendrix-cli --version\n"
        "      Zeigt die Version.\n"
        "  DATEI: eine geocache_visits.txt, eine geocache_logs.xml oder eine Arbeitsdatei. Liegt\n"
        "      neben der geocache_visits.txt eine geocache_logs.xml, gilt deren Ortszeit.\n"
        "  ZONE: eine Zeitzone wie Europe/Berlin oder UTC+05:30; sonst die des Systems.\n"
        "  N bei --number: die laufende Nummer des ersten Funds.\n"
        "  Ohne --found/--notfound gelten standard.tmpl und standard_DNF.tmpl des Programmordners.\n");
}

int usage()
{
    // On stderr, so a script that captures stdout gets nothing on wrong use.
    err() << usageText() << Qt::flush;
    return ExitUsage;
}

// The program's messages break their lines with "\r", for its message boxes; a terminal
// would write the second line over the first.
QString forTerminal(QString message)
{
    return message.replace(u'\r', u'\n');
}

int rejected(const QString &message)
{
    err() << forTerminal(message) << Qt::endl;
    return ExitRejected;
}

// One line per entry: tabs and line breaks inside the notes are written as escapes.
QString escaped(QString text)
{
    // Backslashes are doubled first; done after the other replacements, this would also double the
    // backslash of each \n or \t escape just written.
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // "\r\n" goes before the lone "\n" and "\r", so a Windows line break becomes one \n escape,
    // not two: "a\r\nb\tc" becomes a\nb\tc with literal backslashes.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\r"), QLatin1String("\\n"));
    text.replace(QLatin1String("\t"), QLatin1String("\\t"));
    return text;
}

// What the upload record holds; a record that cannot be read is told, and counts as empty.
ExportedVisits readRecord(UploadRecord &record)
{
    QString problem;
    // Trouble comes back through problem, not as a failure; it is printed and the command goes on.
    ExportedVisits exported = record.Read(&problem);
    if (!problem.isEmpty())
        err() << forTerminal(problem) << Qt::endl;
    return exported;
}

// A switch such as --all is stored with an empty value, so callers test it with contains().
struct Arguments
{
    QString command;
    QString file;
    QHash<QString, QString> options;
};

// Each of these takes the next word as its value, even a word that starts with '-'.
const QStringList KnownOptions = {QStringLiteral("-o"),         QStringLiteral("--tz"),
                                  QStringLiteral("--number"),   QStringLiteral("--found"),
                                  QStringLiteral("--notfound"), QStringLiteral("--entry"),
                                  QStringLiteral("--nickname"), QStringLiteral("--for")};

// Options that stand alone, without a value.
const QStringList KnownSwitches = {QStringLiteral("--all")};

// A word not starting with '-', or a lone "-", is positional; an unknown option, or one with no
// word after it, makes the whole line wrong use. A repeated option keeps its last value. Example:
// "list f.txt --tz UTC" gives command list, file f.txt, options {--tz: UTC}; "list --tz" gives
// nullopt.
std::optional<Arguments> parse(const QStringList &args)
{
    Arguments parsed;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!args[i].startsWith(u'-') || args[i] == QLatin1String("-")) {
            positional << args[i];
            continue;
        }
        if (KnownSwitches.contains(args[i])) {
            parsed.options.insert(args[i], QString());
            continue;
        }
        if (!KnownOptions.contains(args[i]) || i + 1 >= args.size())
            return std::nullopt;
        parsed.options.insert(args[i], args[i + 1]);
        ++i;
    }
    if (positional.size() != 2)
        return std::nullopt;
    parsed.command = positional[0];
    parsed.file = positional[1];
    return parsed;
}

// Each path is the option's value when given, else the kind's default name in the application
// folder; the first unreadable file is printed via rejected() and yields nullopt, so the caller
// only returns status 1.
std::optional<TemplateTexts> templates(const Arguments &args)
{
    const QString app = ApplicationFolder();
    TemplateTexts texts;
    for (const auto kind : {TemplateKind::Found, TemplateKind::NotFound}) {
        const QString option =
            kind == TemplateKind::Found ? QStringLiteral("--found") : QStringLiteral("--notfound");
        const QString path = args.options.value(option, QDir(app).filePath(DefaultTemplateName(kind)));
        TemplateFileText file = ReadTemplateFile(path);
        if (!file.error.isEmpty()) {
            rejected(file.error);
            return std::nullopt;
        }
        (kind == TemplateKind::Found ? texts.found : texts.notFound) = file.text;
    }
    return texts;
}

// Every option is checked before the file is opened, so wrong use costs no import; each command
// then ends in its own branch.
int run(const Arguments &args)
{
    if (args.options.contains(QStringLiteral("--tz"))) {
        const QString name = args.options.value(QStringLiteral("--tz"));
        // An unknown zone id gives an invalid zone, refused with status 2; a valid one is set for
        // the process before the file is opened.
        const QTimeZone zone(name.toUtf8());
        if (!zone.isValid()) {
            err() << QStringLiteral("Unbekannte Zeitzone: %1").arg(name) << Qt::endl;
            return ExitUsage;
        }
        LocalTime::setUserZone(zone);
    }
    std::optional<int> number;
    if (args.options.contains(QStringLiteral("--number"))) {
        bool ok = false;
        const QString text = args.options.value(QStringLiteral("--number"));
        // toInt accepts a sign, so a negative number passes; an empty value or "12a" sets ok to
        // false.
        number = text.toInt(&ok);
        if (!ok) {
            err() << QStringLiteral("''%1'' ist kein gültiger Integer-Wert").arg(text) << Qt::endl;
            return ExitUsage;
        }
    }
    const QString output = args.options.value(QStringLiteral("-o"));
    const bool needsOutput = args.command != QLatin1String("list");
    // -o is needed by save, export and preview and refused with list: the two flags are equal
    // exactly when one of these is wrong. An -o given an empty value counts as missing.
    if (needsOutput == output.isEmpty())
        return usage();
    // Likewise --entry: preview needs it and no other command takes it.
    if ((args.command == QLatin1String("preview")) != args.options.contains(QStringLiteral("--entry")))
        return usage();
    // Compared in lower case, so "--for OpenCaching" is accepted; without --for the site is
    // geocaching.
    const QString site = args.options.value(QStringLiteral("--for"), QStringLiteral("geocaching")).toLower();
    // --for and --all outside export are wrong use, checked before the site name, so "list f --for
    // x" prints the help, not the unknown-site message.
    for (const QString &exportOnly : {QStringLiteral("--for"), QStringLiteral("--all")}) {
        if (args.options.contains(exportOnly) && args.command != QLatin1String("export"))
            return usage();
    }
    if (site != QLatin1String("geocaching") && site != QLatin1String("opencaching")) {
        err() << QStringLiteral("Unbekannte Website für --for: \"%1\". Möglich sind \"geocaching\" und "
                                "\"opencaching\".")
                     .arg(args.options.value(QStringLiteral("--for")))
              << Qt::endl;
        return ExitUsage;
    }

    FieldNotesList list;
    // An error stops with status 1; information goes to stderr and the command continues.
    const VisitsImportOutcome opened = OpenFieldNotesFile(list, args.file);
    if (!opened.error.isEmpty())
        return rejected(opened.error);
    if (!opened.information.isEmpty())
        err() << forTerminal(opened.information) << Qt::endl;
    // An empty or cut-off copy of the device's file: the window shows the empty list, a
    // script would go on with an empty upload without noticing.
    if (list.Count() == 0)
        return rejected(NoFieldNotesMessage(args.file));
    if (number)
        list.SetRunningNumber(*number);

    UploadRecord record;
    if (args.command == QLatin1String("list")) {
        const ExportedVisits exported = readRecord(record);
        // One tab-separated line per entry in the list's order, columns as the help text names
        // them; the two export dates come from the record, looked up by VisitKeyOf.
        for (int i = 0; i < list.Count(); ++i) {
            const FieldNote &e = list.Entry(i);
            const ExportedVisit visit = exported.value(VisitKeyOf(e));
            // '\n' rather than Qt::endl, so the lines are buffered and written by the one flush
            // below.
            out() << e.cacheCode() << '\t' << e.localDate() << '\t' << e.localTime() << '\t'
                  << e.utcDate() << '\t' << e.utcTime() << '\t' << e.logType() << '\t'
                  << (e.isMarked() ? '1' : '0') << '\t' << escaped(e.notes()) << '\t'
                  << ExportedDay(visit.geocaching) << '\t' << ExportedDay(visit.opencaching) << '\n';
        }
        out().flush();
        return 0;
    }
    if (args.command == QLatin1String("save")) {
        const QString saveError = SaveWorkingFile(list, output);
        return saveError.isEmpty() ? 0 : rejected(saveError);
    }
    // Read only now, after the file, so list and save work even without template files.
    const std::optional<TemplateTexts> texts = templates(args);
    if (!texts)
        return ExitRejected;
    if (args.command == QLatin1String("export")) {
        // With --all the record below is not read at all: an empty set makes nothing count as
        // exported before, and a broken record prints no problem.
        const UploadSite uploadSite =
            site == QLatin1String("opencaching") ? UploadSite::Opencaching : UploadSite::Geocaching;
        // Read once: a log is looked up in memory, not in the database.
        const ExportedVisits exported =
            args.options.contains(QStringLiteral("--all")) ? ExportedVisits() : readRecord(record);
        // Given to ExportForSite: for one entry, returns "schon exportiert am" with that site's
        // earlier export date as dd.MM.yyyy in the user's zone, or an empty string when the record
        // holds no valid date for that site. exported is captured by reference and lives to the
        // end of this branch.
        const auto exportedBefore = [&exported, uploadSite](const FieldNote &e) {
            const ExportedVisit visit = exported.value(VisitKeyOf(e));
            const QDateTime when = uploadSite == UploadSite::Geocaching ? visit.geocaching : visit.opencaching;
            return when.isValid() ? QStringLiteral("schon exportiert am %1")
                                        .arg(when.toTimeZone(LocalTime::userZone()).toString(QStringLiteral("dd.MM.yyyy")))
                                  : QString();
        };
        const SiteExport done = ExportForSite(list, *texts, uploadSite, output, exportedBefore);
        // The left-out entries are told even when the export then fails.
        if (!done.upload.leftOut.isEmpty())
            err() << forTerminal(LeftOutDetails(uploadSite, done.upload.leftOut)) << Qt::endl;
        // A failed export returns here, before the record; otherwise done.upload.rows are recorded
        // below with the output path and the current UTC time.
        if (!done.error.isEmpty())
            return rejected(done.error);
        // The file is written: a record that fails is told, and the export still succeeded.
        const QString notRecorded =
            record.Add(uploadSite, list, done.upload.rows, output, QDateTime::currentDateTimeUtc());
        if (!notRecorded.isEmpty())
            err() << forTerminal(notRecorded) << Qt::endl;
        return 0;
    }
    if (args.command == QLatin1String("preview")) {
        bool ok = false;
        // --entry counts from 1 and is passed on as entry - 1. Example: "--entry 3" on a list of
        // two prints "keinen Eintrag 3; sie hat 2" and returns 2; a non-number is printed as
        // given.
        const int entry = args.options.value(QStringLiteral("--entry")).toInt(&ok);
        if (!ok || entry < 1 || entry > list.Count()) {
            err() << QStringLiteral("Die Datei hat keinen Eintrag %1; sie hat %2.")
                         .arg(args.options.value(QStringLiteral("--entry")))
                         .arg(list.Count())
                  << Qt::endl;
            return ExitUsage;
        }
        PreviewContext context;
        context.applicationFolder = ApplicationFolder();
        context.nickname = args.options.value(QStringLiteral("--nickname"));
        const PreviewPage page = BuildPreviewPage(list, entry - 1, *texts, context);
        if (!page.error.isEmpty())
            return rejected(page.error);
        // Checked after the page is built but before anything is written; a non-empty refusal for
        // this output path stops with status 1.
        if (const QString refusal = DeviceFileRefusal(list, output); !refusal.isEmpty())
            return rejected(refusal);
        const QString writeError = WritePreviewPage(output, page.lines);
        return writeError.isEmpty() ? 0 : rejected(writeError);
    }
    return usage();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    NameTheProgram();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Asked for on their own; with a command they are wrong use, as every unknown option is.
    if (arguments == QStringList{QStringLiteral("--help")} ||
        arguments == QStringList{QStringLiteral("-h")}) {
        out() << usageText() << Qt::flush;
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--version")} ||
        arguments == QStringList{QStringLiteral("-v")}) {
        // WENDRIX_VERSION is joined to the literal at compile time, so it has to be a string
        // literal.
        out() << "wendrix-cli " WENDRIX_VERSION << Qt::endl;
        return 0;
    }
    const std::optional<Arguments> args = parse(arguments);
    if (!args)
        return usage();
    // parse checks only the count of words, not the command, so the command is checked here before
    // run().
    const QStringList commands = {QStringLiteral("list"), QStringLiteral("save"), QStringLiteral("export"),
                                  QStringLiteral("preview")};
    if (!commands.contains(args->command))
        return usage();
    return run(*args);
}
