#include "compose/templates.h"

#include "compose/rtf.h"
#include "records/userfile.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "support/textdecoding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Templates are a few lines; a word processor's RTF with a picture in it stays far below.
constexpr qsizetype MaxTemplateBytes = 1024 * 1024;

// Text has no control characters but tab and the line breaks, and no character that stood
// for bytes its encoding could not read.
bool isText(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') ||
               c == QChar::ReplacementCharacter;
    });
}

} // namespace

TemplateFileText ReadTemplateFile(const QString &path)
{
    TemplateFileText result;
    const QByteArray bytes = ReadUserFile(path, &result.error);
    if (!result.error.isEmpty())
        return result;
    // A program, a picture or an archive would put its bytes into every log.
    if (bytes.size() > MaxTemplateBytes) {
        result.error = QStringLiteral("Die Datei \"%1\" ist zu groß für eine Vorlage.")
                           .arg(QDir::toNativeSeparators(path));
        return result;
    }
    const QString text =
        Rtf::IsRtf(bytes) ? Rtf::PlainText(bytes) : NormalizeLineBreaks(DecodeTextFile(bytes));
    if (!isText(text)) {
        result.error =
            QStringLiteral("Die Datei \"%1\" ist keine Textdatei und kann nicht als Vorlage geladen "
                           "werden.")
                .arg(QDir::toNativeSeparators(path));
        return result;
    }
    result.text = text;
    return result;
}

QString WriteTemplateFile(const QString &path, const QString &text)
{
    const QString reason = WriteFileAtomically(path, Rtf::Document(text));
    return reason.isEmpty() ? QString() : CannotCreateMessage(path, reason);
}

QString DefaultTemplateName(TemplateKind kind)
{
    return kind == TemplateKind::Found ? QStringLiteral("standard.tmpl")
                                       : QStringLiteral("standard_DNF.tmpl");
}

StartupTemplate LoadTemplateAtStartup(TemplateKind kind, const QString &storedPath,
                                      const QString &applicationFolder)
{
    StartupTemplate result;
    result.path = !storedPath.isEmpty() && QFileInfo(storedPath).isFile()
                      ? storedPath
                      : QDir(applicationFolder).filePath(DefaultTemplateName(kind));
    TemplateFileText file = ReadTemplateFile(result.path);
    result.text = std::move(file.text);
    result.error = std::move(file.error);
    return result;
}
