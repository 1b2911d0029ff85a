#pragma once

#include <QString>

// Template files ("*.tmpl"): RTF, of which only the plain text counts, or plain text
// (UTF-8 or UTF-16 by byte-order mark, else Windows-1252). Line breaks come back as CR LF.
struct TemplateFileText
{
    QString text;
    QString error; // the German message when the file cannot be read
};

TemplateFileText ReadTemplateFile(const QString &path);

// Always RTF. The German message when the file cannot be written.
QString WriteTemplateFile(const QString &path, const QString &text);

enum class TemplateKind
{
    Found,
    NotFound
};

QString DefaultTemplateName(TemplateKind kind);

struct StartupTemplate
{
    QString text; // empty when the file could not be read
    QString path; // the file read, which the settings keep
    QString error;
};

// The stored path's file when it exists, else the default file of the application folder.
StartupTemplate LoadTemplateAtStartup(TemplateKind kind, const QString &storedPath,
                                      const QString &applicationFolder);
