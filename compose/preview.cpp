/*
 * Builds the HTML preview page for one field-note entry and writes it to disk. BuildPreviewPage
 * reads the entry's local date, builds a heading from the log type's icon, the user's profile
 * link, a phrase row from LogTypeRows, the cache's short link and a German date line, then takes
 * the log text out of the composed upload line and passes it through ConvertMarkup. ConvertMarkup
 * turns CR LF, "**" pairs, German letters, smilie codes and [url=...] links into HTML, in that
 * order. WritePreviewPage joins the lines as UTF-8 with CR LF and saves them with
 * WriteFileAtomically, returning a German message on failure.
 */
#include "compose/preview.h"

#include "compose/smilies.h"
#include "records/fieldnoteslist.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "timezones/localtime.h"

#include <QUrl>

#include <array>

namespace {

// Pieces of the heading that follow the owner link, written in the order phrase, extra image,
// cache link, afterLink.
struct LogTypeRow
{
    const char *phrase;    // the words of the owner span that the cache link closes
    const char *extra;     // an image after the phrase, or nullptr
    const char *afterLink; // words after the cache link, or nullptr
};

// Indexed directly by the value LogTypeIndex returns, so the rows must stay in log type order.
// Example: the "reported " row gives "reported </span><a class="linkgc" ...>code</a>", then a
// second owner span holding " needs maintenance".
constexpr std::array<LogTypeRow, LogTypeCount> LogTypeRows = {{
    {"found ", nullptr, nullptr},
    {"didn't find ", nullptr, nullptr},
    {"posted a note for ", nullptr, nullptr},
    {"requested ", nullptr, " to be archieved"},
    {"reported ", nullptr, " needs maintenance"},
    {"will attend ", "Smilies\\icon_event.gif ", nullptr},
    {"attended ", "Smilies\\icon_event.gif ", nullptr},
    {"took a webcam photo at ", "Smilies\\icon_webcam.gif ", nullptr},
}};

// Two blanks between "span" and "class", as the site's pages have them.
const QLatin1String OwnerSpan("<span  class=\"owner\">");

// Indexed by month minus one; the weekday comes from the context's locale, but the month name is
// always German.
const std::array<QString, 12> &germanMonths()
{
    static const std::array<QString, 12> months = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember"),
    };
    return months;
}

// A stored picture name as a file URL below the application folder. Blanks that end the
// stored name stay blanks in the attribute, outside the URL.
QString imageUrl(const QString &applicationFolder, const QString &storedName)
{
    // Trailing blanks are cut off before the path is built: for "x.gif  " end becomes 5, the URL
    // is made from "x.gif" and the two blanks are appended after it.
    qsizetype end = storedName.size();
    while (end > 0 && storedName[end - 1] == u' ')
        --end;
    const QString name = storedName.left(end);
    // An empty name, as for an entry without a known log type, points the URL at the application
    // folder itself.
    const QString path = name.isEmpty() ? applicationFolder : ImagePath(applicationFolder, name);
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + storedName.mid(end);
}

QString imageTag(const QString &applicationFolder, const QString &storedName)
{
    return QLatin1String("<img src=\"") + imageUrl(applicationFolder, storedName) +
           QLatin1String("\" alt=\"\" border=\"0\" align=\"middle\" />");
}

// Scans left to right for "[url" ... "/url]" spans; from always moves past the span just handled,
// so replaced text is never scanned again.
void convertLinks(QString &text)
{
    static const QString Open = QStringLiteral("[url");
    static const QString Close = QStringLiteral("/url]");
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(Open, from);
        if (start < 0)
            return;
        const qsizetype close = text.indexOf(Close, start + Open.size());
        // A link never closed leaves the rest of the text as it is.
        if (close < 0)
            return;
        const qsizetype end = close + Close.size();
        QString segment = text.mid(start, end - start);
        segment.replace(QLatin1String("[url="), QLatin1String("<a href=\""));
        segment.replace(QLatin1String("[/url]"), QLatin1String("</a>"));
        segment.replace(QLatin1String("]"), QLatin1String("\">"));
        // Written without "=" ([url]address[/url]) it is no link: it stays as typed.
        if (segment.contains(Open)) {
            // The whole unconverted span is skipped, so its "[url" is not found again.
            from = end;
            continue;
        }
        text.replace(start, end - start, segment);
        from = start + segment.size();
    }
}

} // namespace

QString ConvertMarkup(const QString &text, const QString &applicationFolder)
{
    QString html = text;
    // Only CR LF pairs become breaks; a lone CR or LF stays in the HTML.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br />"));

    static const QString Strong = QStringLiteral("**");
    bool opening = true;
    // Each "**" alternates between opening and closing: "a **b** c" gives "a <strong>b</strong>
    // c". With an odd count the last tag written is an opening one.
    for (qsizetype at = html.indexOf(Strong); at >= 0; at = html.indexOf(Strong, at)) {
        const QString tag = opening ? QStringLiteral("<strong>") : QStringLiteral("</strong>");
        html.replace(at, Strong.size(), tag);
        // The search resumes after the inserted tag, not at its start.
        at += tag.size();
        opening = !opening;
    }

    static const std::array<std::pair<QString, QString>, 7> letters = {{
        {QStringLiteral("Ä"), QStringLiteral("&Auml;")},
        {QStringLiteral("Ö"), QStringLiteral("&Ouml;")},
        {QStringLiteral("Ü"), QStringLiteral("&Uuml;")},
        {QStringLiteral("ä"), QStringLiteral("&auml;")},
        {QStringLiteral("ö"), QStringLiteral("&ouml;")},
        {QStringLiteral("ü"), QStringLiteral("&uuml;")},
        {QStringLiteral("ß"), QStringLiteral("&szlig;")},
    }};
    for (const auto &[letter, entity] : letters)
        html.replace(letter, entity);

    // A code replaced here can no longer match a later smilie, so the order given by
    // SmiliesInConversionOrder decides overlapping codes.
    for (const Smilie &smilie : SmiliesInConversionOrder()) {
        if (html.contains(smilie.code))
            html.replace(smilie.code, imageTag(applicationFolder, smilie.imageFile));
    }

    convertLinks(html);
    return html;
}

PreviewPage BuildPreviewPage(const FieldNotesList &list, int index, const TemplateTexts &templates,
                             const PreviewContext &context)
{
    PreviewPage page;
    const FieldNote &entry = list.Entry(index);
    const QString datum = entry.localDate();
    const auto date = LocalTime::readDate(datum);
    // The date did not parse: the message shows the characters at 8-9, 5-6 and 0-3 as
    // day.month.year, and page.lines stays empty.
    if (!date) {
        page.error = QStringLiteral("'%1.%2.%3' ist keine gültige Datums- und Uhrzeitangabe")
                         .arg(datum.mid(8, 2), datum.mid(5, 2), datum.mid(0, 4));
        return page;
    }

    const int type = LogTypeIndex(entry.logType());
    const QString app = context.applicationFolder;
    // An entry of unknown type still gets an image tag and the user link, but no phrase, cache
    // link or extra words.
    QString heading = imageTag(app, type == NoLogType ? QString() : LogTypeImageFile(type)) +
                      QLatin1String(" <span><a class=\"linkowner\" href=\"") + context.siteUrl +
                      QLatin1String("profile/?u=") + context.nickname + QLatin1String("\">") +
                      context.nickname + QLatin1String("</a></span>");
    if (type != NoLogType) {
        const LogTypeRow &row = LogTypeRows[type];
        heading += u' ' + OwnerSpan + QLatin1String(row.phrase);
        if (row.extra)
            heading += imageTag(app, QString::fromLatin1(row.extra)) + u' ';
        heading += QLatin1String("</span><a class=\"linkgc\" href=\"") + context.shortLinkUrl +
                   entry.cacheCode() + QLatin1String("\">") + entry.cacheCode() + QLatin1String("</a>");
        if (row.afterLink)
            heading += OwnerSpan + QLatin1String(row.afterLink) + QLatin1String("</span>");
    }
    // The date line: the weekday name, the two day characters from datum, the German month name
    // and the four year characters.
    heading += QLatin1String("<br /><br /><span  class=\"datum\"> ") +
               context.locale.dayName(date->dayOfWeek(), QLocale::LongFormat) + QLatin1String(", ") +
               datum.mid(8, 2) + u' ' + germanMonths()[date->month() - 1] + u' ' + datum.mid(0, 4) +
               QLatin1String("</span><br /><br />");

    // The log text is the upload line's text between its quotes.
    const QString line = ComposeUploadLine(list, templates, index);
    // Takes everything after the first quote and drops the last character, the closing quote: for
    // `x,"abc"` the text is "abc". Without a quote indexOf gives -1, so the whole line minus its
    // last character is used.
    const QString text = line.mid(line.indexOf(u'"') + 1).chopped(1);

    page.lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>KIRROW</title>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\"  content=\"text/html; charset=utf-8\"/>"),
        QLatin1String("<link href=\"") + context.styleSheet +
            QLatin1String("\" rel=\"stylesheet\" type=\"text/css\" />"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        heading,
        QStringLiteral("<div class=\"ausgabe\">"),
        ConvertMarkup(text, app),
        QStringLiteral("</div>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return page;
}

// Each line is encoded on its own and followed by CR LF, the last one included.
QString WritePreviewPage(const QString &path, const QStringList &lines, FileReaders readers)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    const QString reason = WriteFileAtomically(path, bytes, readers);
    // An empty reason means the write succeeded and yields an empty string.
    return reason.isEmpty() ? QString() : CannotCreateMessage(path, reason);
}

// Leading and trailing blanks pad the code inside the group box frame.
QString PreviewCaption(const QString &code)
{
    return QStringLiteral(" Web - Vorschau : ") + code + u' ';
}
