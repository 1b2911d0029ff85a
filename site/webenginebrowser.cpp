#include "site/webenginebrowser.h"

#include "support/privatefolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>

namespace {

// One function for every page call; the request comes as a JSON literal after it.
const char PageCall[] = R"JS((function (r) {
    function textEdit(el) {
        var tag = el.tagName;
        if (tag === 'TEXTAREA' || tag === 'BUTTON' || tag === 'BODY') return true;
        if (tag !== 'INPUT') return false;
        var kinds = ['text', 'password', 'button', 'submit', 'reset', 'hidden', 'search', 'email', 'tel', 'url', 'number'];
        return kinds.indexOf((el.getAttribute('type') || 'text').toLowerCase()) >= 0;
    }
    if (r.op === 'has') return { v: document.getElementById(r.key) !== null };
    if (r.op === 'where') return { v: location.href };
    var form = null;
    if (r.kind === 'form') {
        form = document.forms.namedItem(r.key);
        if (!form || form.length === undefined) return { e: 'noform' };
    }
    if (r.op === 'count') return { v: form.querySelectorAll('*').length };
    var el = null;
    if (r.kind === 'form') el = form.querySelectorAll('*')[r.index] || null;
    else if (r.kind === 'id') el = document.getElementById(r.key);
    else if (r.kind === 'class') el = document.getElementsByClassName(r.key)[0] || null;
    else el = document.getElementsByName(r.key)[0] || document.getElementById(r.key);
    if (r.op === 'exists') return { v: el !== null };
    if (!el) return { e: 'noelement' };
    if (r.op === 'read') return { v: r.what === 'isTextEdit' ? textEdit(el) : (el.getAttribute('name') || '') };
    if (r.op === 'write') {
        if (r.only && (location.origin !== r.only.origin ||
                       location.pathname.toLowerCase() !== r.only.path.toLowerCase()))
            return { e: 'elsewhere', where: location.href };
        if (r.what === 'Checked') el.checked = !!r.value; else el.value = String(r.value);
        return { v: true };
    }
    if (r.what === 'Submit') {
        if (!el.form) return { e: 'noownform' };
        if (el.form.requestSubmit) el.form.requestSubmit(); else el.form.submit();
    } else if (r.what === 'Click') el.click(); else el.focus();
    return { v: true };
}))JS";

const char *kindName(ElementRef::Kind kind)
{
    switch (kind) {
    case ElementRef::Kind::Id:
        return "id";
    case ElementRef::Kind::Name:
        return "name";
    case ElementRef::Kind::FormItem:
        return "form";
    case ElementRef::Kind::Class:
        return "class";
    }
    return "id";
}

QJsonObject request(const char *op, const ElementRef &element)
{
    return {{QStringLiteral("op"), QLatin1String(op)},
            {QStringLiteral("kind"), QLatin1String(kindName(element.kind))},
            {QStringLiteral("key"), element.key},
            {QStringLiteral("index"), element.index}};
}

bool isAllowed(const QUrl &url, const WebEngineBrowser::LocalAccess &access)
{
    if (!url.isLocalFile())
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (const QString &file : access.files) {
        if (path == QDir::cleanPath(file))
            return true;
    }
    for (const QString &folder : access.folders) {
        if (path.startsWith(QDir::cleanPath(folder) + u'/'))
            return true;
    }
    return false;
}

// Local pages load only the application folder's pictures and style sheet and the pages
// themselves: no other file, no remote address.
class LocalOnly final : public QWebEngineUrlRequestInterceptor
{
public:
    LocalOnly(const WebEngineBrowser::LocalAccess &access, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), m_access(access)
    {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!isAllowed(info.requestUrl(), m_access))
            info.block(true);
    }

private:
    WebEngineBrowser::LocalAccess m_access;
};

// What may leave the program for the desktop (the user's browser, mail program): nothing
// else, whatever programs the desktop has for other schemes.
bool mayLeaveTheProgram(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// The site's pages: the web stays in the view, a mail link the user clicks goes to the
// desktop's mail program, and no other scheme reaches the desktop at all.
class SitePage final : public QWebEnginePage
{
public:
    SitePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        // The engine hands a scheme it does not know to the desktop, after asking below, only
        // on the user's click.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        static const QStringList inTheView = {QStringLiteral("http"), QStringLiteral("https"),
                                              QStringLiteral("about"), QStringLiteral("data"),
                                              QStringLiteral("blob")};
        const QString scheme = url.scheme().toLower();
        return inTheView.contains(scheme) || scheme == u"mailto";
    }
};

class LocalPage final : public QWebEnginePage
{
public:
    LocalPage(QWebEngineProfile *profile, const WebEngineBrowser::LocalAccess &access, QObject *parent)
        : QWebEnginePage(profile, parent), m_access(access)
    {
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Links of a log open in the user's own browser or mail program; the preview stays.
        if (type == NavigationTypeLinkClicked) {
            if (mayLeaveTheProgram(url))
                QDesktopServices::openUrl(url);
            return false;
        }
        // Only where the program sends it: a page that reloads or moves itself (a refresh in
        // a note) would do so for ever, and every load runs the signed-in test.
        return isMainFrame && type == NavigationTypeTyped && isAllowed(url, m_access);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    WebEngineBrowser::LocalAccess m_access;
};

// The scheme, host and port of url as a page's script has them in location.origin.
QString originOf(const QUrl &url)
{
    QUrl origin =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString scheme = origin.scheme().toLower();
    if ((scheme == u"http" && origin.port() == 80) || (scheme == u"https" && origin.port() == 443))
        origin.setPort(-1);
    return origin.toString(QUrl::FullyEncoded);
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *viewParent, const QString &profileName, const LocalAccess &local)
    : Browser(viewParent)
{
    m_siteProfile = new QWebEngineProfile(profileName, this);
    // The session's cookies and the site's pages in the cache: the user's alone, made so
    // before the engine writes there.
    PrivateFolder(m_siteProfile->persistentStoragePath(), nullptr);
    PrivateFolder(m_siteProfile->cachePath(), nullptr);
    m_siteProfile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    m_sitePage = new SitePage(m_siteProfile, this);

    m_localProfile = new QWebEngineProfile(this);
    QWebEngineSettings *settings = m_localProfile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    m_localProfile->setUrlRequestInterceptor(new LocalOnly(local, m_localProfile));
    m_localPage = new LocalPage(m_localProfile, local, this);

    for (QWebEnginePage *page : {m_sitePage, m_localPage}) {
        connect(page, &QWebEnginePage::loadingChanged, this,
                [this, page](const QWebEngineLoadingInfo &info) { LoadingChanged(page, info); });
    }

    m_view = new QWebEngineView(viewParent);
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setPage(m_sitePage);
}

void WebEngineBrowser::StartEngine()
{
    QWebEngineProfile::defaultProfile();
}

WebEngineBrowser::~WebEngineBrowser()
{
    // A page must go before its profile, and the view before its page.
    delete m_view.data();
    delete m_sitePage;
    delete m_localPage;
}

QWebEnginePage *WebEngineBrowser::CurrentPage() const
{
    return m_view ? m_view->page() : nullptr;
}

QWidget *WebEngineBrowser::View() const
{
    return m_view;
}

int WebEngineBrowser::Navigate(const QUrl &url)
{
    QWebEnginePage *page = url.isLocalFile() ? m_localPage : m_sitePage;
    if (m_view && m_view->page() != page) {
        // The page left behind stops loading, as a browser does when it is sent elsewhere.
        m_view->page()->triggerAction(QWebEnginePage::Stop);
        m_view->setPage(page);
    }
    // Counted first: a load that fails at once completes inside load().
    const int navigation = ++m_navigation;
    page->load(url);
    return navigation;
}

bool WebEngineBrowser::HasDocument() const
{
    const QWebEnginePage *page = CurrentPage();
    return page && page->property("wendrixLoaded").toBool();
}

void WebEngineBrowser::LoadingChanged(QWebEnginePage *page, const QWebEngineLoadingInfo &info)
{
    // A load that was stopped or replaced by another one never completes; the engine
    // announces only the top document, after its frames.
    if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
        info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    page->setProperty("wendrixLoaded", true);
    if (page == CurrentPage())
        Announce({m_navigation, info.status() == QWebEngineLoadingInfo::LoadSucceededStatus,
                  info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? info.errorCode() : 0,
                  info.url()});
}

void WebEngineBrowser::Announce(const DocumentLoad &load)
{
    // A completion that arrives while a page call waits is handed on after it.
    if (m_calls > 0) {
        m_deferred.append(load);
        return;
    }
    // Never from inside the engine's own notification: a page call made there waits for
    // answers the engine delivers only after it, and timed out after seconds.
    QTimer::singleShot(0, this, [this, load] { emit DocumentComplete(load); });
}

BrowserReply WebEngineBrowser::Run(const QJsonObject &requestObject)
{
    QWebEnginePage *page = CurrentPage();
    if (!page || !HasDocument())
        return {QVariant(), QStringLiteral("Es ist keine Seite geladen.")};
    const QString script = QLatin1String(PageCall) + u'(' +
                           QString::fromUtf8(QJsonDocument(requestObject).toJson(QJsonDocument::Compact)) +
                           u')';

    struct Answer
    {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    ++m_calls;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer, waiting](const QVariant &value) {
        answer->done = true;
        answer->value = value;
        if (waiting)
            waiting->quit();
    });
    if (!answer->done) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    --m_calls;
    if (m_calls == 0 && !m_deferred.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            while (m_calls == 0 && !m_deferred.isEmpty())
                emit DocumentComplete(m_deferred.takeFirst());
        });
    }

    const QVariantMap reply = answer->value.toMap();
    const QString key = requestObject.value(QStringLiteral("key")).toString();
    if (reply.value(QStringLiteral("e")) == QStringLiteral("noform"))
        return {QVariant(), QStringLiteral("Die Seite enthält kein Formular \"%1\".").arg(key)};
    if (reply.value(QStringLiteral("e")) == QStringLiteral("noownform"))
        return {QVariant(), QStringLiteral("Das Element \"%1\" gehört zu keinem Formular.").arg(key)};
    if (reply.value(QStringLiteral("e")) == QStringLiteral("noelement"))
        return {QVariant(), QStringLiteral("Die Seite enthält kein Element \"%1\".").arg(key)};
    if (reply.value(QStringLiteral("e")) == QStringLiteral("elsewhere")) {
        const QUrl where(reply.value(QStringLiteral("where")).toString());
        const QUrl only(requestObject.value(QStringLiteral("onlyInto")).toString());
        return {QVariant(), QStringLiteral("Die angezeigte Seite \"%1\" ist nicht \"%2\"; es wurde nichts "
                                           "eingetragen.")
                                .arg(where.toDisplayString(), only.toDisplayString())};
    }
    if (!reply.contains(QStringLiteral("v")))
        return {QVariant(), QStringLiteral("Die Seite hat nicht geantwortet.")};
    return {reply.value(QStringLiteral("v")), QString()};
}

BrowserReply WebEngineBrowser::HasElementWithId(const QString &id)
{
    return Run(request("has", ElementRef::ById(id)));
}

BrowserReply WebEngineBrowser::HasElement(const ElementRef &element)
{
    return Run(request("exists", element));
}

BrowserReply WebEngineBrowser::DocumentAddress()
{
    return Run({{QStringLiteral("op"), QStringLiteral("where")}});
}

BrowserReply WebEngineBrowser::FormElementCount(const QString &form)
{
    return Run(request("count", ElementRef::InForm(form, 0)));
}

BrowserReply WebEngineBrowser::Read(const ElementRef &element, Property property)
{
    QJsonObject r = request("read", element);
    r.insert(QStringLiteral("what"),
             property == Property::IsTextEdit ? QStringLiteral("isTextEdit") : QStringLiteral("Name"));
    return Run(r);
}

BrowserReply WebEngineBrowser::Write(const ElementRef &element, Property property, const QVariant &value,
                                     const QUrl &onlyInto)
{
    QJsonObject r = request("write", element);
    r.insert(QStringLiteral("what"),
             property == Property::Checked ? QStringLiteral("Checked") : QStringLiteral("Value"));
    r.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    if (!onlyInto.isEmpty()) {
        // Checked in the same script that writes, so the page cannot change in between.
        r.insert(QStringLiteral("only"),
                 QJsonObject{{QStringLiteral("origin"), originOf(onlyInto)},
                             {QStringLiteral("path"), onlyInto.path(QUrl::FullyEncoded)}});
        r.insert(QStringLiteral("onlyInto"), onlyInto.toString(QUrl::FullyEncoded));
    }
    return Run(r);
}

BrowserReply WebEngineBrowser::Call(const ElementRef &element, Method method)
{
    QJsonObject r = request("call", element);
    const QString names[] = {QStringLiteral("Click"), QStringLiteral("Focus"), QStringLiteral("Submit")};
    r.insert(QStringLiteral("what"), names[int(method)]);
    return Run(r);
}

void WebEngineBrowser::KeepSessionOf(const QUrl &site)
{
    m_session = std::make_unique<SessionCookies>(site);
    QWebEngineCookieStore *store = m_siteProfile->cookieStore();
    // Every cookie passes here, the site's and those of every page it shows; only the
    // site's host's are kept.
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &cookie) {
                if (m_session)
                    m_session->Take(cookie);
            });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) {
                if (m_session)
                    m_session->Drop(cookie);
            });
    // Those of earlier runs are announced again.
    store->loadAllCookies();
}

QByteArray WebEngineBrowser::CookieHeaderFor(const QUrl &url) const
{
    return m_session ? m_session->HeaderFor(url) : QByteArray();
}
