#pragma once

// The main window over the stand-in site, with the real browser, for the tests of the site's
// flows and the evenings that end on the site.

#include "records/fieldnoteslist.h"
#include "settings/desktopkeyring.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "site/webarea.h"
#include "standinsite.h"
#include "webtesting.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

inline const QString SignedInText = QStringLiteral("Du bist eingeloggt !");
inline const QString NotSignedInText = QStringLiteral("Du bist nicht eingeloggt !");
inline constexpr int Patience = 30000;

// The window over the stand-in site, with the real browser.
struct SiteWindow
{
    // prepare sets the stand-in site up before the window asks it for anything.
    explicit SiteWindow(const QString &password = QString(),
                        const std::function<void(SiteWindow &)> &prepare = {})
    {
        WebArea::SetBrowserFactory({});
        SetKeyringMaker({});
        siteUrl = site.Url();
        if (prepare)
            prepare(*this);
        settings.Load();
        settings.SetText(Setting::SiteURL, siteUrl);
        settings.SetText(Setting::ShortLinkURL, site.Url() + QStringLiteral("k/"));
        settings.SetText(Setting::Nickname, site.user);
        // Where the exports start, and where uploaded drafts leave their file.
        settings.SetText(Setting::TmpGCPfad, exportFolder.path());
        settings.SetText(Setting::TmpGCPfad2, exportFolder.path());
        settings.SaveAtClose(); // the password is written only into an existing group
        if (passwordInFile)
            settings.StorePassword(password.isNull() ? site.password : password, false);
        window = std::make_unique<MainWindow>(settings);
        window->LoadStartupFiles();
        window->resize(1200, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window did not show");
    }

    template <typename T> T *get(const char *name) const
    {
        auto *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QAction *act(const char *name) const { return get<QAction>(name); }
    QLabel *label() const { return get<QLabel>("signedInLabel"); }
    WebArea &area() const { return *get<WebArea>("webArea"); }
    QColor labelColour() const
    {
        label()->ensurePolished();
        return label()->palette().color(QPalette::WindowText);
    }

    StandInSite site;
    QTemporaryDir exportFolder;
    QString siteUrl; // where the settings say the site is
    bool passwordInFile = true;
    SettingsStore settings{QStringLiteral("/nirgends/Dokumente"), SettingsLocation{}};
    std::unique_ptr<MainWindow> window;
};

// Signs in and waits until the upload page, where a sign-in ends, has been tested, so its
// test does not arrive in the middle of the next command.
inline bool signIn(SiteWindow &w)
{
    if (!waitUntil([&] { return w.act("signInAction")->isEnabled(); }, Patience))
        return false;
    int tested = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&w.area(), &WebArea::signedInTested, [&tested] { ++tested; });
    w.act("signInAction")->trigger();
    const bool done = waitUntil(
        [&] { return w.site.Saw(QStringLiteral("/my/uploadfieldnotes.aspx")) && tested == 1; }, Patience);
    QObject::disconnect(counting);
    return done;
}

