#pragma once

#include "records/uploadsite.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FieldNotesList;
class FieldNote;

// The two templates' current texts, line breaks CR LF: one for the found types, one for the rest.
struct TemplateTexts
{
    QString found;
    QString notFound;
};

// One upload line per entry, in list order, in the device file's own form with the log
// text in the notes' place:
//   GC1A2B3,2016-09-25T10:15Z,Found it,"log text"
// all = false: the entries marked for upload, for the upload file; all = true: every
// entry, line i for entry i, for the preview. Marked entries get the same running
// numbers either way.
QStringList ComposeUploadLines(const FieldNotesList &list, const TemplateTexts &templates, bool all);

// The upload line of one entry, as ComposeUploadLines(list, templates, true)[index] gives
// it, without composing the others.
QString ComposeUploadLine(const FieldNotesList &list, const TemplateTexts &templates, int index);

// The upload file: every line followed by CR LF. Windows-1252 while every character
// fits; otherwise the whole file in UTF-16LE with byte-order mark, as the devices write it.
QByteArray EncodeUploadFile(const QStringList &lines);

// The geocaching upload file (ExportForSite without a record). The German message on failure.
QString ExportUploadFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path);

// The upload file of one site: the marked entries that site takes, with the same composed
// texts and running numbers for both (a number belongs to the find, whichever file it goes
// to). Geocaching takes "GC" codes only: it rejects a whole file whose newest line is no
// cache of its own. Opencaching takes "GC" and "OC" codes, one log per line, four CSV fields
// each, and only four types: a text on one line, "Write Note" written "Write note".
struct LeftOutLog
{
    QString code;
    QString reason; // German, short: "kein GC-Code"
};
struct SiteUpload
{
    QStringList lines;
    QList<int> rows; // the list rows written, line by line
    QList<LeftOutLog> leftOut;
};
// alreadyUploaded: the German reason when the upload record holds an entry's log for the
// site, which then stays out too; none given, nothing is left out for it.
using UploadedBefore = std::function<QString(const FieldNote &entry)>;
SiteUpload ComposeSiteUpload(const FieldNotesList &list, const TemplateTexts &templates, UploadSite site,
                             const UploadedBefore &alreadyUploaded = {});
// Geocaching as EncodeUploadFile; Opencaching always UTF-16LE with byte-order mark, CR LF
// after every line.
QByteArray EncodeSiteUpload(UploadSite site, const QStringList &lines);

// "2 Einträge ausgelassen."; empty when none was.
QString LeftOutSummary(const QList<LeftOutLog> &leftOut);
// Every entry left out and why, a line each, for a message and the command line.
QString LeftOutDetails(UploadSite site, const QList<LeftOutLog> &leftOut);

// Composes and writes the site's file; error: the German message when nothing could be
// written. Geocaching writes a file even when no line is left (the empty batch);
// Opencaching, whose importer refuses an empty file, writes nothing then.
struct SiteExport
{
    QString error;
    SiteUpload upload;
};
SiteExport ExportForSite(const FieldNotesList &list, const TemplateTexts &templates, UploadSite site,
                         const QString &path, const UploadedBefore &alreadyUploaded = {});
