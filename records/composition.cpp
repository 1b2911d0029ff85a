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
QString composeText(const TCache &e, const TemplateTexts &templates, int counter)
{
    static const QString Kopf = QStringLiteral("{Kopf}");
    static const QString Individuell = QStringLiteral("{Individuell}");
    static const QString IndividuellAndEmptyLine = QStringLiteral("{Individuell}\r\n\r\n");
    static const QString Zaehler = QStringLiteral("{Zähler}");
    static const QString Zeit = QStringLiteral("{Zeit}");
    static const QString Datum = QStringLiteral("{Datum}");
    static const QString Fuss = QStringLiteral("{Fuss}");

    const bool found = IsFoundType(e.GetTyp());
    QString text = found ? templates.found : templates.notFound;
    text.replace(Kopf, e.GetKopf());
    if (!e.GetNotes().isEmpty())
        text.replace(Individuell, e.GetNotes());
    else
        text.replace(IndividuellAndEmptyLine, QString());
    text.replace(Zaehler, e.GetAngewaehlt() ? QString::number(counter) : QStringLiteral("0"));
    text.replace(Zeit, e.GetKorrTime());
    text.replace(Datum, e.GetDatum());
    text.replace(Fuss, e.GetFuss());
    // The site ends the log text at a double quote. Typing one gives an apostrophe; one
    // pasted, or brought by a text block, a template or the device, becomes one here.
    text.replace(u'"', u'\'');
    return text;
}

// The device's own date with its own (UTC) time, as the sites read them.
QString utcMoment(const TCache &e)
{
    return e.GetDatumUTC() + u'T' + e.GetTime() + u'Z';
}

QString composeLine(const TCache &e, const TemplateTexts &templates, int counter)
{
    return e.GetGCNummer() + u',' + utcMoment(e) + u',' + e.GetTyp() + QLatin1String(",\"") +
           composeText(e, templates, counter) + u'"';
}

// A marked entry that is no find shows the next find's number without using it up.
bool usesANumber(const TCache &e)
{
    return e.GetAngewaehlt() && IsFoundType(e.GetTyp());
}

// Calls take(entry, its running number) for every entry, or the marked ones.
template <typename Take> void forEachEntry(const FieldNotesList &list, bool all, Take take)
{
    int counter = list.RunningNumber();
    for (int i = 0; i < list.Count(); ++i) {
        const TCache &e = list.Entry(i);
        if (all || e.GetAngewaehlt())
            take(e, counter);
        if (usesANumber(e))
            ++counter;
    }
}

} // namespace

QStringList ComposeUploadLines(const FieldNotesList &list, const TemplateTexts &templates, bool all)
{
    QStringList lines;
    forEachEntry(list, all,
                 [&](const TCache &e, int counter) { lines << composeLine(e, templates, counter); });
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

QString ExportUploadFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path)
{
    if (const QString refusal = DeviceFileRefusal(list, path); !refusal.isEmpty())
        return refusal;
    const QString reason =
        WriteFileAtomically(path, EncodeUploadFile(ComposeUploadLines(list, templates, false)));
    return reason.isEmpty() ? QString() : CannotCreateMessage(path, reason);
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

} // namespace

OpencachingUpload ComposeOpencachingLines(const FieldNotesList &list, const TemplateTexts &templates)
{
    OpencachingUpload upload;
    forEachEntry(list, false, [&](const TCache &e, int counter) {
        const QString typ = opencachingType(e.GetTyp());
        if (typ.isEmpty()) {
            ++upload.leftOut;
            return;
        }
        // The importer reads a line per log and trims only its ends: the paragraphs are joined
        // by one blank, and an empty header or footer leaves none behind.
        const QString text = composeText(e, templates, counter).simplified();
        upload.lines << e.GetGCNummer() + u',' + utcMoment(e) + u',' + typ + QLatin1String(",\"") + text +
                            u'"';
    });
    return upload;
}

QByteArray EncodeOpencachingFile(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return utf16.encode(text);
}

QString OpencachingLeftOutMessage(int leftOut)
{
    if (leftOut <= 0)
        return QString();
    // Short enough for the status bar of a window of the first size, where it comes first.
    const QString count =
        leftOut == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(leftOut);
    return count + QStringLiteral(" ausgelassen: Opencaching nimmt nur Found it, Didn't find it, Write note, "
                                  "Needs Maintenance.");
}

QString ExportOpencachingFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path,
                              int *leftOut)
{
    if (const QString refusal = DeviceFileRefusal(list, path); !refusal.isEmpty())
        return refusal;
    const OpencachingUpload upload = ComposeOpencachingLines(list, templates);
    if (leftOut)
        *leftOut = upload.leftOut;
    if (upload.lines.isEmpty())
        return QStringLiteral("Kein markierter Eintrag hat einen Typ, den Opencaching nimmt: es wurde nichts "
                              "geschrieben.");
    const QString reason = WriteFileAtomically(path, EncodeOpencachingFile(upload.lines));
    return reason.isEmpty() ? QString() : CannotCreateMessage(path, reason);
}
