/*
 * Free helpers with no shared state: reading and comparing version texts, reading the version
 * file's lines, building the server addresses and the update's file name, deciding whether a
 * fetched update may be started from where its pieces came from, and the German texts and colours
 * shown for each check result.
 */
#include "update/versions.h"

#include "support/transport.h"

#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Colours as 0xRRGGBB, used by both display functions.
constexpr quint32 Green = 0x008000;
constexpr quint32 Red = 0xFF0000;
constexpr quint32 Orange = 0xFF8040;

// Major, minor and release up to their ".", the build the rest.
std::optional<QList<int>> splitVersion(const QString &text)
{
    // Exactly three "."-separated pieces are cut off and the rest is the fourth: "1.2.3" fails at
    // the third cut, and "1.2.3.4.5" leaves "4.5", which the digit test rejects.
    QString rest = text;
    QStringList pieces;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return std::nullopt;
        pieces << rest.left(dot);
        rest.remove(0, dot + 1);
    }
    pieces << rest;
    QList<int> numbers;
    for (const QString &piece : pieces) {
        // Digits only: the conversion alone would stop at a NUL the file may carry, and let
        // "6<NUL>" pass for 6 and into the update's file name.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        bool ok = false;
        const int number = piece.toInt(&ok);
        // An empty piece, as in "1..2.3", fails both tests; a piece too large for an int fails the
        // conversion even though it is all digits.
        if (!ok || !digits.match(piece).hasMatch())
            return std::nullopt;
        numbers << number;
    }
    return numbers;
}

} // namespace

QString CheckResultText(CheckResult result)
{
    // None, and any value not listed, gives an empty text.
    switch (result) {
    case CheckResult::Same:
        return QStringLiteral("gleich");
    case CheckResult::Greater:
        return QStringLiteral("größer");
    case CheckResult::Smaller:
        return QStringLiteral("kleiner");
    case CheckResult::NoServer:
        return QStringLiteral("NIL");
    case CheckResult::None:
        break;
    }
    return QString();
}

CheckResult CompareVersions(const QString &own, const QString &server)
{
    // Tested before the split, so an empty or dotless answer is NoServer rather than None.
    if (!server.contains(u'.'))
        return CheckResult::NoServer;
    const std::optional<QList<int>> mine = splitVersion(own);
    const std::optional<QList<int>> theirs = splitVersion(server);
    // A malformed own version gives None as well, whatever the server said.
    if (!mine || !theirs)
        return CheckResult::None;
    for (int i = 0; i < 4; ++i) {
        if ((*mine)[i] < (*theirs)[i])
            return CheckResult::Greater;
        if ((*mine)[i] > (*theirs)[i])
            return CheckResult::Smaller;
    }
    return CheckResult::Same;
}

VersionFile ParseVersionFile(QByteArrayView bytes)
{
    // Invalid UTF-8 is replaced, not rejected; the empty input still yields one empty line, which
    // CompareVersions turns into NoServer.
    const QString text = QString::fromUtf8(bytes);
    QStringList lines = text.split(u'\n');
    VersionFile file;
    file.serverVersion = lines.value(0);
    // Handles CRLF files; digest lines need no such step because the pattern allows trailing
    // whitespace.
    if (file.serverVersion.endsWith(u'\r'))
        file.serverVersion.chop(1);
    static const QRegularExpression digest(QStringLiteral("^sha256=([0-9a-fA-F]{64})\\s*$"));
    // Only the first matching line counts; its 64 hex digits become 32 bytes.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = digest.match(lines[i]);
        if (match.hasMatch()) {
            file.sha256 = QByteArray::fromHex(match.captured(1).toLatin1());
            break;
        }
    }
    return file;
}

bool IsUpdateServer(const QString &server)
{
    const QUrl url(server, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
}

QString VersionFileAddress(const QString &server)
{
    return server + QLatin1String(UpdateFolder) + QLatin1String("ver_Wendrix.txt");
}

QString UpdaterFileName(const QString &serverVersion)
{
    // The architecture macro is joined to the literal at compile time; the version text goes into
    // the name as given.
    return QLatin1String("wendrix_") + serverVersion + QLatin1String("_" WENDRIX_PACKAGE_ARCH ".deb");
}

QString UpdaterAddress(const QString &server, const QString &serverVersion)
{
    return server + QLatin1String(UpdateFolder) + UpdaterFileName(serverVersion);
}

QString UpdaterStartRefusal(const QUrl &versionFrom, const QUrl &updaterFrom)
{
    // Both sources must pass; one of them over plain http is enough to refuse.
    if (IsEncryptedOrLocal(versionFrom) && IsEncryptedOrLocal(updaterFrom))
        return QString();
    return QStringLiteral("Die Versionsdatei oder das Update kam unverschlüsselt (http) vom Server; dann "
                          "kann unterwegs jeder beide verändert haben.");
}

QString UpdateDownloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

ResultDisplay StatusPanelDisplay(CheckResult result, const QString &own, const QString &server)
{
    // None falls through to an empty text with colour 0.
    switch (result) {
    case CheckResult::Same:
        return {QStringLiteral("Version ") + own + QStringLiteral(" ist aktuell !"), Green};
    case CheckResult::Greater:
        return {QStringLiteral("Neue Version ") + server + QStringLiteral(" ist verfügbar !"), Red};
    case CheckResult::Smaller:
        return {QStringLiteral("Diese Version ") + own + QStringLiteral(" ist neuer !"), Orange};
    case CheckResult::NoServer:
        return {QStringLiteral("Keine Verbindung zum Server !"), Red};
    case CheckResult::None:
        break;
    }
    return {};
}

ResultDisplay UpdaterDialogDisplay(CheckResult result, const QString &server)
{
    switch (result) {
    case CheckResult::Same:
        // Same means the numbers compared equal, so the server's text stands for the own version
        // here.
        return {QStringLiteral("Ihre Version ") + server + QStringLiteral(" ist aktuell !"), Green};
    case CheckResult::Greater:
        return {QStringLiteral("Version ") + server + QStringLiteral(" ist verfügbar !!!"), Red};
    case CheckResult::Smaller:
        return {QStringLiteral("Ihre Version ist neuer als die auf dem Server !"), Orange};
    case CheckResult::NoServer:
        return {QStringLiteral("Keine Verbindung zum Server !"), Red};
    case CheckResult::None:
        break;
    }
    return {};
}
