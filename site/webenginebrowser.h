#pragma once

#include "site/browser.h"
#include "site/sessioncookies.h"

#include <QPointer>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The browser over QtWebEngine. Site pages use a persistent profile of their own, so a
// sign-in outlives a restart; local pages (the preview, the empty-list page) are shown in
// an off-the-record profile where page scripts are off and the page reaches nothing but
// the application folder's files. Page calls run as scripts in an isolated world, every
// value handed to them as a JSON literal.
class WebEngineBrowser final : public Browser
{
    Q_OBJECT

public:
    // What local pages may load: these files, and the files below these folders.
    struct LocalAccess
    {
        QStringList files;
        QStringList folders;
    };
    WebEngineBrowser(QWidget *viewParent, const QString &profileName, const LocalAccess &local);
    ~WebEngineBrowser() override;

    // Starts Chromium inside the process, which the first browser would otherwise do itself.
    static void StartEngine();

    int Navigate(const QUrl &url) override;
    bool HasDocument() const override;
    QWidget *View() const override;
    BrowserReply HasElementWithId(const QString &id) override;
    BrowserReply HasElement(const ElementRef &element) override;
    BrowserReply FormElementCount(const QString &form) override;
    BrowserReply DocumentAddress() override;
    BrowserReply Read(const ElementRef &element, Property property) override;
    BrowserReply Write(const ElementRef &element, Property property, const QVariant &value,
                       const QUrl &onlyInto) override;
    BrowserReply Call(const ElementRef &element, Method method) override;
    QByteArray CookieHeaderFor(const QUrl &url) const override;

    // From now on the store's cookies of the site's host are kept for CookieHeaderFor.
    void KeepSessionOf(const QUrl &site);

    QWebEnginePage *CurrentPage() const;

private:
    BrowserReply Run(const QJsonObject &request);
    void LoadingChanged(QWebEnginePage *page, const QWebEngineLoadingInfo &info);
    void Announce(const DocumentLoad &load);

    QWebEngineProfile *m_siteProfile = nullptr;
    QWebEngineProfile *m_localProfile = nullptr;
    QWebEnginePage *m_sitePage = nullptr;
    QWebEnginePage *m_localPage = nullptr;
    QPointer<QWebEngineView> m_view;
    int m_navigation = 0;
    int m_calls = 0;                // page calls waiting for their answer
    QList<DocumentLoad> m_deferred; // completions that arrived meanwhile
    std::unique_ptr<SessionCookies> m_session;
};
