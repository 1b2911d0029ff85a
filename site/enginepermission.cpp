/*
 * Decides whether the embedded browser may start: only a root process whose sandbox is still on is
 * refused, with a German explanation. The overload without arguments reads the effective user and
 * both environment variables and passes them on.
 */
#include "site/enginepermission.h"

#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString BrowserEngineRefusal(bool runsAsRoot, const QString &sandboxVariable, const QString &chromiumFlags)
{
    // Any variable value other than empty or "0" counts as sandbox off; in the flags only a whole
    // space-separated "--no-sandbox" token counts.
    const bool sandboxOff =
        (!sandboxVariable.isEmpty() && sandboxVariable != QLatin1String("0")) ||
        chromiumFlags.split(u' ', Qt::SkipEmptyParts).contains(QLatin1String("--no-sandbox"));
    if (!runsAsRoot || sandboxOff)
        return QString();
    return QStringLiteral(
        "Die Web-Ansicht ist aus: Wendrix läuft als root, und als root startet der eingebaute "
        "Browser nur ohne Sandbox. Zum Einschalten Wendrix mit QTWEBENGINE_DISABLE_SANDBOX=1 "
        "oder als normaler Benutzer starten.");
}

QString BrowserEngineRefusal()
{
#ifdef Q_OS_UNIX
    const bool root = geteuid() == 0;
#else
    // Outside Unix the process is never treated as root.
    const bool root = false;
#endif
    return BrowserEngineRefusal(root, qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX"),
                                qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));
}
