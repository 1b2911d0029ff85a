#include "records/composition.h"

#include "records/fieldnoteslist.h"
#include "records/logtypes.h"
#include "records/visitsfile.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "support/windows1252.h"

#include <QStringEncoder>

namespace {

// Each replacement runs over the text built so far, in this order: a placeholder inside a
// header is still filled, one inside a footer stays as written.
QString composeText(const FieldNote &e, const TemplateTexts &templates, int counter)
{
    static const QString Kopf = QStringLiteral("{Kopf}");
    static const QString Individuell = QStringLiteral("{Individuell}");
    static const QString IndividuellAndEmptyLine = QStringLiteral("{Individuell}\r\n\r\n");
    static const QString CounterPlaceholder = QStringLiteral("{Zähler}");
    static const QString Zeit = QStringLiteral("{Zeit}");
    static const QString Datum = QStringLiteral("{Datum}");
    static const QString Fuss = QStringLiteral("{Fuss}");

    const bool found = IsFoundType(e.logType());
    QString text = found ? templates.found : templates.notFound;
    text.replace(Kopf, e.header());
    if (!e.notes().isEmpty())
        text.replace(Individuell, e.notes());
    else
        text.replace(IndividuellAndEmptyLine, QString());
    text.replace(CounterPlaceholder, e.isMarked() ? QString::number(counter) : QStringLiteral("0"));
    text.replace(Zeit, e.localTime());
    text.replace(Datum, e.localDate());
    text.replace(Fuss, e.footer());
    // The site ends the log text at a double quote. Typing one gives an apostrophe; one
    // pasted, or brought by a text block, a template or the device, becomes one here.
    text.replace(u'"', u'\'');
    return text;
}

// The device's own date with its own (UTC) time, as the sites read them.
QString utcMoment(const FieldNote &e)
{
    return e.utcDate() + u'T' + e.utcTime() + u'Z';
}

QString composeLine(const FieldNote &e, const TemplateTexts &templates, int counter)
{
    return e.cacheCode() + u',' + utcMoment(e) + u',' + e.logType() + QLatin1String(",\"") +
           composeText(e, templates, counter) + u'"';
}

// A marked entry that is no find shows the next find's number without using it up.
bool usesANumber(const FieldNote &e)
{
    return e.isMarked() && IsFoundType(e.logType());
}

// Calls take(entry, its running number, its row) for every entry, or the marked ones.
template <typename Take> void forEachEntry(const FieldNotesList &list, bool all, Take take)
{
    int counter = list.RunningNumber();
    for (int i = 0; i < list.Count(); ++i) {
        const FieldNote &e = list.Entry(i);
        if (all || e.isMarked())
            take(e, counter, i);
        if (usesANumber(e))
            ++counter;
    }
}

} // namespace

QStringList ComposeUploadLines(const FieldNotesList &list, const TemplateTexts &templates, bool all)
{
    QStringList lines;
    forEachEntry(list, all,
                 [&](const FieldNote &e, int counter, int) { lines << composeLine(e, templates, counter); });
    return lines;
}

QString ComposeUploadLine(const FieldNotesList &list, const TemplateTexts &templates, int index)
{
    int counter = list.RunningNumber();
    for (int i = 0; i < index; ++i)
        counter += usesANumber(list.Entry(i)) ? 1 : 0;
    return composeLine(list.Entry(index), templates, counter);
}

QByteArray EncodeUploadFile(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    bool fits = false;
    QByteArray bytes = Windows1252::encode(text, &fits);
    if (fits)
        return bytes;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return utf16.encode(text);
}

namespace {

// The types Opencaching's field-notes import takes, in its spelling.
QString opencachingType(const QString &typ)
{
    for (const char *taken : {"Found it", "Didn't find it", "Write note", "Needs Maintenance"}) {
        if (typ.compare(QLatin1String(taken), Qt::CaseInsensitive) == 0)
            return QLatin1String(taken);
    }
    return QString();
}

QString opencachingLine(const FieldNote &e, const QString &typ, const TemplateTexts &templates, int counter)
{
    // The importer reads a line per log and trims only its ends: the paragraphs are joined
    // by one blank, and an empty header or footer leaves none behind.
    const QString text = composeText(e, templates, counter).simplified();
    return e.cacheCode() + u',' + utcMoment(e) + u',' + typ + QLatin1String(",\"") + text + u'"';
}

} // namespace

SiteUpload ComposeSiteUpload(const FieldNotesList &list, const TemplateTexts &templates, UploadSite site,
                             const UploadedBefore &alreadyUploaded)
{
    SiteUpload upload;
    // Left out or not, a find keeps its number: the same log has it in both files.
    forEachEntry(list, false, [&](const FieldNote &e, int counter, int row) {
        QString reason = CodeRefusal(site, e.cacheCode());
        const QString typ = site == UploadSite::Opencaching ? opencachingType(e.logType()) : e.logType();
        if (reason.isEmpty() && typ.isEmpty())
            reason = QStringLiteral("Typ \"%1\", den Opencaching nicht nimmt").arg(e.logType());
        if (reason.isEmpty() && alreadyUploaded)
            reason = alreadyUploaded(e);
        if (!reason.isEmpty()) {
            upload.leftOut.append({e.cacheCode(), reason});
            return;
        }
        upload.lines << (site == UploadSite::Geocaching ? composeLine(e, templates, counter)
                                                        : opencachingLine(e, typ, templates, counter));
        upload.rows << row;
    });
    return upload;
}

QByteArray EncodeSiteUpload(UploadSite site, const QStringList &lines)
{
    if (site == UploadSite::Geocaching)
        return EncodeUploadFile(lines);
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return utf16.encode(text);
}

QString LeftOutSummary(const QList<LeftOutLog> &leftOut)
{
    if (leftOut.isEmpty())
        return QString();
    return leftOut.size() == 1 ? QStringLiteral("1 Eintrag ausgelassen.")
                               : QStringLiteral("%1 Einträge ausgelassen.").arg(leftOut.size());
}

QString LeftOutDetails(UploadSite site, const QList<LeftOutLog> &leftOut)
{
    QString details = QStringLiteral("Nicht in der Upload-Datei für %1:").arg(SiteLabel(site));
    for (const LeftOutLog &log : leftOut)
        details += u'\r' + log.code + QStringLiteral(": ") + log.reason;
    return details;
}

SiteExport ExportForSite(const FieldNotesList &list, const TemplateTexts &templates, UploadSite site,
                         const QString &path, const UploadedBefore &alreadyUploaded)
{
    SiteExport done;
    if (const QString refusal = DeviceFileRefusal(list, path); !refusal.isEmpty()) {
        done.error = refusal;
        return done;
    }
    done.upload = ComposeSiteUpload(list, templates, site, alreadyUploaded);
    if (site == UploadSite::Opencaching && done.upload.lines.isEmpty()) {
        done.error = QStringLiteral("Kein markierter Eintrag geht an Opencaching: es wurde nichts geschrieben.");
        return done;
    }
    if (const QString reason = WriteFileAtomically(path, EncodeSiteUpload(site, done.upload.lines));
        !reason.isEmpty())
        done.error = CannotCreateMessage(path, reason);
    return done;
}

QString ExportUploadFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path)
{
    return ExportForSite(list, templates, UploadSite::Geocaching, path).error;
}
