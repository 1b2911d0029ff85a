#pragma once

// Reading the page the real browser shows, for the browser tests.

#include "site/webarea.h"
#include "site/webenginebrowser.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

// The value of a script run in the isolated world on the page the web area shows.
inline QVariant evaluate(WebArea &area, const QString &script)
{
    auto *browser = qobject_cast<WebEngineBrowser *>(area.CurrentBrowser());
    if (!browser)
        qFatal("the web area has no real browser");
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    browser->CurrentPage()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld,
        [result, done, waiting = QPointer<QEventLoop>(&loop)](const QVariant &value) {
            *result = value;
            *done = true;
            if (waiting)
                waiting->quit();
        });
    if (!*done) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *result;
}
