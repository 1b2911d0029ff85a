#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FieldNotesList;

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

// Composes the marked entries and writes them to path. The German message on failure.
QString ExportUploadFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path);

// The same evening for Opencaching's field-notes import, which reads one log per line, four
// CSV fields each, and only four types: the marked entries of those types with the same
// composed texts and running numbers, line breaks of the text turned into blanks, "Write
// Note" written "Write note". leftOut: marked entries of the other types.
struct OpencachingUpload
{
    QStringList lines;
    int leftOut = 0;
};
OpencachingUpload ComposeOpencachingLines(const FieldNotesList &list, const TemplateTexts &templates);
// Always UTF-16LE with byte-order mark, CR LF after every line.
QByteArray EncodeOpencachingFile(const QStringList &lines);
// What the status bar says about the entries left out; empty when none was.
QString OpencachingLeftOutMessage(int leftOut);
// Composes and writes the file; the German message when nothing could be written.
QString ExportOpencachingFile(const FieldNotesList &list, const TemplateTexts &templates, const QString &path,
                              int *leftOut = nullptr);
