#pragma once

#include "site/browser.h"
#include "site/siteaddresses.h"

#include <QObject>

// The sign-in form's and the upload page's names, as the site has them.
namespace SitePage {
inline const QString SignedInMarker = QStringLiteral("ctl00_divSignedIn");
inline const QString SignInForm = QStringLiteral("aspnetForm");
inline const QString UserNameField = QStringLiteral("ctl00$ContentBody$tbUsername");
inline const QString PasswordField = QStringLiteral("ctl00$ContentBody$tbPassword");
inline const QString SignInButton = QStringLiteral("ctl00$ContentBody$btnSignIn");
inline const QString SuppressDateBox = QStringLiteral("ctl00$ContentBody$chkSuppressDate");
inline const QString FieldNoteLoader = QStringLiteral("ctl00$ContentBody$FieldNoteLoader");
// Today's sign-in form, which "/Login/" leads to: read from other clients, not from a
// published interface.
inline const QString TodaysUserNameField = QStringLiteral("UsernameOrEmail");
inline const QString TodaysPasswordField = QStringLiteral("Password");
inline const QString CaptchaClass = QStringLiteral("g-recaptcha");
inline const QString TodaysSignInError = QStringLiteral("signup-validation-error");
} // namespace SitePage

// What filling the sign-in form came to.
struct SignInFill
{
    enum class Form
    {
        None, // nothing was filled
        Classic,
        Todays
    };
    Form form = Form::None;
    // Filled but not sent: the page asks the user to prove being human first.
    bool captcha = false;
    // German; nothing more was done.
    QString error;
};

// Fills the sign-in form of the loaded page and submits it: the classic form at the sign-in
// page, or today's form at the page it leads to. Nothing happens without a document. The
// German error, with nothing more done, when the page is none of the site's sign-in pages,
// lacks a form, or a page call fails. landed: the document is where the navigation to the
// sign-in page ended, so any page of the site's own origin qualifies (the site may lead on).
SignInFill FillSignInForm(Browser &browser, const QString &user, const QString &password,
                          const SiteAddresses &addresses, bool landed = false);

// Whether the loaded document has an element with this id; a page call that fails is "no".
bool PageHasElement(Browser &browser, const QString &id);

// Sets the upload page's "suppress date" box from "Ingnoriere Log" and focuses its file
// field. The German error when the page lacks one of them; a page without the file field
// is today's site, which takes drafts instead, and the error says so.
QString PrepareUploadFields(Browser &browser, bool ignoreLogs);
QString UploadPageGoneMessage();
// Whether the loaded page lacks the upload page's file field; a page call that fails is "no".
bool UploadPageGone(Browser &browser);

// What the next completed document means. The commands set a step and navigate; the
// completion acts on the step when the page is there.
class BrowserSteps final : public QObject
{
    Q_OBJECT

public:
    enum BrowserStep
    {
        StepIdle = 0,
        StepStartPage = 1,
        StepSignInSent = 2,
        StepSignInPage = 3,
        StepSignOutPage = 4,
        StepUploadFirst = 5,
        StepUploadSecond = 6
    };

    explicit BrowserSteps(Browser &browser, QObject *parent = nullptr);

    void SetAddresses(const SiteAddresses &addresses) { m_addresses = addresses; }
    void SetCredentials(const QString &user, const QString &password);
    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }

    // Window creation: the site's start page.
    void Start();
    void signIn();
    void signOut();
    // A fresh sign-in, whatever is pending.
    void SignInAfresh();
    void openUploadPage();
    void WebBrowser1DocumentComplete(const DocumentLoad &load);

signals:
    void loginEnabled(bool enabled);
    void logoutEnabled(bool enabled);
    void htmlEnabled(bool enabled);
    // The signed-in test of the page just loaded, asked for at page.
    void signedInTested(bool signedIn, const QUrl &page);
    // A sign-in waits for the user, with the German text for the status bar.
    void guidance(const QString &text);
    // The upload page has completed twice: time to prepare it.
    void uploadPageReady();
    // A page call failed or a page could not be loaded; the German text for the error report.
    void failed(const QString &error);

private:
    void Go(const QUrl &url);
    void EndStep();
    void EndSignIn(const QString &error);
    void FillAndSend(bool landed);

    Browser &m_browser;
    SiteAddresses m_addresses;
    QString m_user;
    QString m_password;
    int m_step = StepIdle;
    int m_navigation = 0; // the newest navigation the steps started
    bool m_todaysForm = false; // the sign-in sent was today's form
};
