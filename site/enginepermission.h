#pragma once

#include <QString>

// Chromium ends the whole process when it is started as root with its sandbox on. The
// German line the web area shows instead when that would happen, else an empty string.
// sandboxVariable: QTWEBENGINE_DISABLE_SANDBOX; chromiumFlags: QTWEBENGINE_CHROMIUM_FLAGS.
QString BrowserEngineRefusal(bool runsAsRoot, const QString &sandboxVariable, const QString &chromiumFlags);

// The same for this process and its environment.
QString BrowserEngineRefusal();
