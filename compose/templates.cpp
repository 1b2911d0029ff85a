#include "compose/templates.h"

#include "compose/rtf.h"
#include "records/userfile.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "support/textdecoding.h"

#include <QDir>
#include <QFileInfo>

TemplateFileText ReadTemplateFile(const QString &path)
{
    TemplateFileText result;
    const QByteArray bytes = ReadUserFile(path, &result.error);
    if (!result.error.isEmpty())
        return result;
    result.text = Rtf::IsRtf(bytes) ? Rtf::PlainText(bytes) : NormalizeLineBreaks(DecodeTextFile(bytes));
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
