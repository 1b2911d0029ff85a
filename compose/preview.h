#pragma once

#include "records/composition.h"
#include "support/savefile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

class FieldNotesList;

// The preview of one log as the geocaching web site shows it: a heading line with the
// log type's icon, the user, the log phrase, the cache and the date, then the log text
// with its markup turned into HTML.
struct PreviewContext
{
    QString applicationFolder; // holds "Smilies", "wdx.css" and the page
    QString nickname;          // the site user name
    QString siteUrl = QStringLiteral("https://www.geocaching.com/");
    QString shortLinkUrl = QStringLiteral("https://coord.info/");
    QLocale locale; // names the weekday
    // The style sheet's address; a page written outside the application folder names it
    // by its absolute file URL.
    QString styleSheet = QStringLiteral("wdx.css");
};

struct PreviewPage
{
    QStringList lines;
    QString error; // the German message when the entry cannot be shown
};

PreviewPage BuildPreviewPage(const FieldNotesList &list, int index, const TemplateTexts &templates,
                             const PreviewContext &context);

// The log text's markup as HTML: line breaks, "**", German letters, smilies, links.
// Colour and bold tags stay as written; other HTML in the text takes effect.
QString ConvertMarkup(const QString &text, const QString &applicationFolder);

// UTF-8 without byte-order mark, CR LF after every line. The German message on failure.
QString WritePreviewPage(const QString &path, const QStringList &lines,
                         FileReaders readers = FileReaders::AsBefore);

// The group box caption while an entry is shown.
QString PreviewCaption(const QString &code);
