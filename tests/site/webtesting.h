#pragma once

// Reading the page the real browser shows, for the browser tests.

#include "site/webarea.h"
#include "site/webenginebrowser.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <QElapsedTimer>

#include <functional>
#include <memory>

#include <unistd.h>

// Chromium's sandbox cannot start as root; a user would have to turn it off the same way.
// Runs before main, so before the engine reads its environment.
inline const bool sandboxOffForRoot = [] {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

// Waits for a condition with the event loop running all the time. QTest's waits sleep
// between their rounds, and the browser engine, whose work comes as posted events on this
// thread, would crawl through a page load.
//
// The time given is generous, for a machine busy with other tests. Once a wait has run out,
// though, the browser or the program is broken, not slow: every later wait of the run gets a
// few seconds only, so that a fault fails the whole program quickly instead of costing each
// test its full time.
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    static bool anyRanOut = false;
    if (anyRanOut)
        milliseconds = std::min(milliseconds, 3000);
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > milliseconds) {
            anyRanOut = true;
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The event loop running for a while: time for what should not happen to show.
inline void runFor(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The QTRY macros over waitUntil.
#define WAIT_VERIFY(condition, timeout)                                                                      \
    QVERIFY2(waitUntil([&] { return bool(condition); }, timeout), #condition)
#define WAIT_COMPARE(actual, expected, timeout)                                                              \
    do {                                                                                                     \
        waitUntil([&] { return (actual) == (expected); }, timeout);                                          \
        QCOMPARE(actual, expected);                                                                          \
    } while (false)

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
