#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

// What the version check found, told with the texts the rest of the program compares.
enum class CheckResult
{
    None,    // no check finished with a result
    Same,    // "gleich"
    Greater, // "größer": the server has a newer version
    Smaller, // "kleiner"
    NoServer // "NIL": no version obtained
};

QString CheckResultText(CheckResult result);

// Compares the program's own version with the server's, four numbers joined by ".", part
// by part as numbers (0.1.10.0 is greater than 0.1.7.15). A server text without "." is
// NoServer; one whose four pieces do not all read as integers gives no result at all.
CheckResult CompareVersions(const QString &own, const QString &server);

// The version file: its first line is the server's version; a later line
// "sha256=<64 hex digits>" is the digest of the updater for that version.
struct VersionFile
{
    QString serverVersion;
    QByteArray sha256; // the 32 bytes, empty when the file names none
};
VersionFile ParseVersionFile(QByteArrayView bytes);

// Where the maker keeps the version file and the updates, below the update server's address.
inline constexpr const char *UpdateFolder = "download/Wendrix/";
// Whether server ("UpdateURL") can be asked at all: an absolute http or https address.
bool IsUpdateServer(const QString &server);
QString VersionFileAddress(const QString &server);
// The update is the program's Debian package, named as the package build names it:
// "wendrix_1.2.0.0_amd64.deb" for the server version 1.2.0.0 on amd64.
QString UpdaterFileName(const QString &serverVersion);
QString UpdaterAddress(const QString &server, const QString &serverVersion);

// Empty when a fetched update may be started: the version file, which names its digest,
// and the update itself both came over "https" (or from this machine, which tests use).
// Otherwise the German reason: over plain "http" anyone on the way could change both.
QString UpdaterStartRefusal(const QUrl &versionFrom, const QUrl &updaterFrom);

// Where downloads and the version file are written: a folder of the user's cache that only
// the user may enter.
QString UpdateDownloadFolder();

// The status bar's middle panel and the updater dialog, for each result.
struct ResultDisplay
{
    QString text;
    quint32 rgb = 0; // 0xRRGGBB
};
ResultDisplay StatusPanelDisplay(CheckResult result, const QString &own, const QString &server);
ResultDisplay UpdaterDialogDisplay(CheckResult result, const QString &server);
