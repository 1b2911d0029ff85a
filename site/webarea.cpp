/*
 * Hosts the embedded browser in the main window and routes every command through it. Start calls
 * CreateBrowser once. That builds a factory-made browser, a refusal label when the engine may not
 * run, or the engine browser with its local-file allowances. It then creates the BrowserSteps and
 * DraftsClient and forwards the steps' signals. Each command calls Start first and does nothing
 * when it fails. The signed-in flag follows the steps' page test. On the site's own pages a
 * negative test is settled by whether the drafts list answers, and two counters discard answers
 * made stale by a newer test or a sign-out.
 */
#include "site/webarea.h"

#include "compose/preview.h"
#include "settings/passwordkeeper.h"
#include "settings/settingsstore.h"
#include "site/browsersteps.h"
#include "site/draftsclient.h"
#include "site/enginepermission.h"
#include "site/webenginebrowser.h"
#include "support/privatefolder.h"
#include "ui/userdialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

WebArea::BrowserFactory &factory()
{
    // Empty until SetBrowserFactory is called. An empty factory means the real engine browser is
    // used.
    static WebArea::BrowserFactory made;
    return made;
}

QString previewPagePath()
{
    return WebArea::PreviewFolder() + QStringLiteral("/tmp.html");
}

} // namespace

void WebArea::SetBrowserFactory(BrowserFactory made)
{
    factory() = std::move(made);
}

QString WebArea::PreviewFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/preview");
}

WebArea::WebArea(SettingsStore &settings, PasswordKeeper &password, const QString &applicationFolder,
                 QWidget *parent)
    : QWidget(parent), m_settings(settings), m_password(password), m_applicationFolder(applicationFolder)
{
    setObjectName(QStringLiteral("webArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

WebArea::~WebArea()
{
    // The steps listen to the browser: they go first.
    delete m_steps;
    // m_drafts and the refusal label have this widget as parent and are deleted with it.
    delete m_browser;
}

void WebArea::SetUploadInputs(std::function<QString()> lastUploadFile, std::function<bool()> ignoreLogs)
{
    m_lastUploadFile = std::move(lastUploadFile);
    m_ignoreLogs = std::move(ignoreLogs);
}

int WebArea::Step() const
{
    // Before the browser exists the step is reported as idle.
    return m_steps ? m_steps->Step() : BrowserSteps::StepIdle;
}

void WebArea::StartInTurns()
{
    // On two cores the engine takes 45-70 ms, the browser with its view a few, the first page
    // 20-45 ms; a 20 ms pause after each lets the window answer keys typed meanwhile.
    if (!m_browser && !factory() && BrowserEngineRefusal().isEmpty())
        WebEngineBrowser::StartEngine();
    // CreateBrowser and Start each check what already exists. A command that started the browser
    // in between makes these queued turns do nothing new.
    QTimer::singleShot(20, this, [this] {
        CreateBrowser();
        QTimer::singleShot(20, this, &WebArea::Start);
    });
}

bool WebArea::CreateBrowser()
{
    if (m_browser)
        return true;
    // Once refused, the label stays and no later call tries again or adds a second label.
    if (m_refusal)
        return false;
    if (factory()) {
        m_browser = factory()(this);
    } else if (const QString refusal = BrowserEngineRefusal(); !refusal.isEmpty()) {
        // Everything but the web area works: it says why it is off and how to turn it on.
        m_refusal = new QLabel(refusal);
        m_refusal->setObjectName(QStringLiteral("webOffLabel"));
        m_refusal->setWordWrap(true);
        m_refusal->setAlignment(Qt::AlignCenter);
        m_refusal->setMargin(12);
        layout()->addWidget(m_refusal);
        return false;
    } else {
        const QString app = QDir::cleanPath(m_applicationFolder);
        WebEngineBrowser::LocalAccess local;
        local.files = {previewPagePath(), app + QStringLiteral("/test.html"),
                       app + QStringLiteral("/wdx.css")};
        local.folders = {app + QStringLiteral("/Smilies")};
        auto *browser = new WebEngineBrowser(this, QStringLiteral("Wendrix"), local);
        browser->KeepSessionOf(QUrl(m_settings.Text(Setting::SiteURL)));
        m_browser = browser;
    }
    // A browser without a view, as a factory may give, still gets steps and drafts.
    if (QWidget *view = m_browser->View()) {
        layout()->addWidget(view);
        // Now rather than in the turn the layout would queue it for: the first page then
        // waits for the next turn.
        view->show();
    }

    m_steps = new BrowserSteps(*m_browser);
    m_site = m_settings.Text(Setting::SiteURL);
    // The QPointer lets the drafts client outlive the browser. A header request after the browser
    // is gone yields an empty header instead of a call on a deleted object.
    m_drafts = new DraftsClient(
        m_site, [browser = QPointer<Browser>(m_browser)](const QUrl &url) {
            return browser ? browser->CookieHeaderFor(url) : QByteArray();
        },
        this);
    SiteAddresses addresses;
    // m_site is read once here. PageTested compares against this value even if the setting changes
    // later.
    addresses.site = m_site;
    addresses.shortLink = m_settings.Text(Setting::ShortLinkURL);
    m_steps->SetAddresses(addresses);
    connect(m_steps, &BrowserSteps::loginEnabled, this, &WebArea::loginEnabled);
    connect(m_steps, &BrowserSteps::logoutEnabled, this, &WebArea::logoutEnabled);
    connect(m_steps, &BrowserSteps::htmlEnabled, this, &WebArea::htmlEnabled);
    connect(m_steps, &BrowserSteps::signedInTested, this, &WebArea::PageTested);
    connect(m_steps, &BrowserSteps::guidance, this, [this](const QString &text) { emit guidance(text, QString()); });
    connect(m_steps, &BrowserSteps::uploadPageReady, this, &WebArea::PrepareUploadPage);
    connect(m_steps, &BrowserSteps::failed, this,
            [this](const QString &error) { UserDialogs::Tell(window(), UserDialogs::Kind::Error, error); });
    return true;
}

bool WebArea::Start()
{
    if (!CreateBrowser())
        return false;
    // Start can be called by every command, but the steps start only on the first.
    if (!m_stepsStarted) {
        m_stepsStarted = true;
        m_steps->Start();
    }
    return true;
}

void WebArea::Navigate(const QUrl &url)
{
    if (Start())
        m_browser->Navigate(url);
}

void WebArea::ShowPreview(const FieldNotesList &list, int index, const TemplateTexts &templates)
{
    PreviewContext context;
    context.applicationFolder = m_applicationFolder;
    context.nickname = m_settings.Text(Setting::Nickname);
    context.siteUrl = m_settings.Text(Setting::SiteURL);
    context.shortLinkUrl = m_settings.Text(Setting::ShortLinkURL);
    context.locale = QLocale::system();
    context.styleSheet = QUrl::fromLocalFile(QDir(m_applicationFolder).filePath(QStringLiteral("wdx.css")))
                             .toString(QUrl::FullyEncoded);
    const PreviewPage page = BuildPreviewPage(list, index, templates, context);
    if (!page.error.isEmpty()) {
        UserDialogs::Tell(window(), UserDialogs::Kind::Error, page.error);
        return;
    }
    // The user's notes, before they are sent: for no one else to read.
    QString error;
    // The page is written only when PrivateFolder gives back a path. Otherwise error holds what
    // PrivateFolder left in it.
    if (!PrivateFolder(PreviewFolder(), &error).isEmpty())
        error = WritePreviewPage(previewPagePath(), page.lines, FileReaders::OwnerOnly);
    if (!error.isEmpty()) {
        UserDialogs::Tell(window(), UserDialogs::Kind::Error, error);
        return;
    }
    Navigate(QUrl::fromLocalFile(previewPagePath()));
    emit previewShown();
}

void WebArea::ShowEmptyListPage()
{
    Navigate(QUrl::fromLocalFile(QDir(m_applicationFolder).filePath(QStringLiteral("test.html"))));
}

void WebArea::signIn()
{
    if (!Start())
        return;
    // The keyring may still be reading it; the sign-in goes on when it has.
    m_password.WhenKnown(this, [this](const QString &password) {
        m_steps->SetCredentials(m_settings.Text(Setting::Nickname), password);
        m_steps->signIn();
    });
}

void WebArea::signOut()
{
    if (!Start())
        return;
    // Counted before signing out: a drafts answer still pending from before carries the old count
    // and can no longer set the flag back to signed in.
    ++m_signOuts;
    SetSignedIn(false);
    m_steps->signOut();
}

void WebArea::PageTested(bool signedIn, const QUrl &page)
{
    // Every test gets a number; only the answer of the newest test is passed on as signedInTested.
    const int test = ++m_pageTests;
    const bool sitePage = IsSameOrigin(page, QUrl(m_site));
    // A positive test, or any page off the site, is final at once. Off-site pages are announced
    // but leave the flag unchanged.
    if (signedIn || !sitePage) {
        emit signedInTested(signedIn);
        if (sitePage)
            SetSignedIn(signedIn);
        return;
    }
    // Today's pages carry no marker: the session shows in whether the drafts list answers.
    // A late answer still tells of the session, unless the user signed out since; the label
    // is about the page shown, and a page left since has no say there.
    m_drafts->TestSession([this, test, signOuts = m_signOuts](bool answered) {
        // The two checks are independent. A stale page test may still update the flag if no
        // sign-out happened, yet stays silent to listeners.
        if (signOuts == m_signOuts)
            SetSignedIn(answered);
        if (test == m_pageTests)
            emit signedInTested(answered);
    });
}

void WebArea::SetSignedIn(bool signedIn)
{
    // Repeated equal results emit nothing, so signedInChanged fires only on real changes.
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    emit signedInChanged(signedIn);
}

void WebArea::SignInAfresh()
{
    if (!Start())
        return;
    m_password.WhenKnown(this, [this](const QString &password) {
        m_steps->SetCredentials(m_settings.Text(Setting::Nickname), password);
        m_steps->SignInAfresh();
    });
}

void WebArea::openUploadPage()
{
    if (!Start())
        return;
    m_steps->openUploadPage();
}

void WebArea::PrepareUploadPage()
{
    // Today's site: no file field, and no automation error for it either.
    if (UploadPageGone(*m_browser)) {
        UserDialogs::Tell(window(), UserDialogs::Kind::Information, UploadPageGoneMessage());
        return;
    }
    // With no input set, the file name is empty and the user is told no upload file was made.
    const QString lastUploadFile = m_lastUploadFile ? m_lastUploadFile() : QString();
    if (lastUploadFile.isEmpty()) {
        UserDialogs::Tell(window(), UserDialogs::Kind::Error,
                          QStringLiteral("Eine Upload-Datei wurde nicht generiert !"));
        return;
    }
    // A missing ignore-logs input counts as false.
    if (const QString error = PrepareUploadFields(*m_browser, m_ignoreLogs && m_ignoreLogs());
        !error.isEmpty()) {
        UserDialogs::Tell(window(), UserDialogs::Kind::Error, error);
        return;
    }
    // The page takes its focus; painting goes on, the user's input waits.
    QElapsedTimer waited;
    waited.start();
    // About 100 ms of painting and other events, in slices of up to 10 ms, with keys and clicks
    // held back until the loop ends.
    while (waited.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    emit guidance(QStringLiteral("Die Upload-Datei im Dateifeld der Seite auswählen:"), lastUploadFile);
}

void WebArea::OpenUploadPageOutside() const
{
    SiteAddresses addresses;
    addresses.site = m_settings.Text(Setting::SiteURL);
    QDesktopServices::openUrl(addresses.UploadPage());
}

void WebArea::OpenShortLinkOutside(const QString &code) const
{
    // An empty code would open just the short-link base, so nothing is opened.
    if (code.isEmpty())
        return;
    SiteAddresses addresses;
    addresses.shortLink = m_settings.Text(Setting::ShortLinkURL);
    QDesktopServices::openUrl(addresses.ShortLink(code));
}

void WebArea::OpenMakerOutside() const
{
    const QString maker = m_settings.Text(Setting::MakerURL);
    // The maker address is taken as configured; an empty setting opens nothing.
    if (!maker.isEmpty())
        QDesktopServices::openUrl(QUrl(maker));
}
