#include "site/browsersteps.h"

#include <algorithm>
#include <utility>

namespace {

SignInFill failedFill(const QString &error)
{
    SignInFill fill;
    fill.error = error;
    return fill;
}

SignInFill fillClassicForm(Browser &browser, const QString &user, const QString &password, const QUrl &page)
{
    const BrowserReply count = browser.FormElementCount(SitePage::SignInForm);
    if (!count.ok())
        return failedFill(count.error);
    const int length = count.value.toInt();
    for (int i = 0; i < length; ++i) {
        const ElementRef element = ElementRef::InForm(SitePage::SignInForm, i);
        const BrowserReply textEdit = browser.Read(element, Browser::Property::IsTextEdit);
        if (!textEdit.ok())
            return failedFill(textEdit.error);
        if (!textEdit.value.toBool())
            continue;
        const BrowserReply name = browser.Read(element, Browser::Property::Name);
        if (!name.ok())
            return failedFill(name.error);
        // The writes check the page once more: it may have been left since the check above.
        BrowserReply done;
        if (name.value == SitePage::UserNameField)
            done = browser.Write(element, Browser::Property::Value, user, page);
        if (done.ok() && name.value == SitePage::PasswordField)
            done = browser.Write(element, Browser::Property::Value, password, page);
        if (done.ok() && name.value == SitePage::SignInButton)
            done = browser.Call(element, Browser::Method::Click);
        if (!done.ok())
            return failedFill(done.error);
    }
    SignInFill fill;
    fill.form = SignInFill::Form::Classic;
    return fill;
}

SignInFill fillTodaysForm(Browser &browser, const QString &user, const QString &password, const QUrl &page)
{
    const std::pair<QString, QString> fields[] = {{SitePage::TodaysUserNameField, user},
                                                  {SitePage::TodaysPasswordField, password}};
    for (const auto &[field, value] : fields) {
        const BrowserReply done = browser.Write(ElementRef::ByName(field), Browser::Property::Value, value, page);
        if (!done.ok())
            return failedFill(done.error);
    }
    SignInFill fill;
    fill.form = SignInFill::Form::Todays;
    // A captcha is the user's to answer: the form waits for them.
    const BrowserReply captcha = browser.HasElement(ElementRef::WithClass(SitePage::CaptchaClass));
    if (!captcha.ok())
        return failedFill(captcha.error);
    if (captcha.value.toBool()) {
        fill.captcha = true;
        return fill;
    }
    const BrowserReply sent =
        browser.Call(ElementRef::ByName(SitePage::TodaysPasswordField), Browser::Method::Submit);
    return sent.ok() ? fill : failedFill(sent.error);
}

} // namespace

SignInFill FillSignInForm(Browser &browser, const QString &user, const QString &password,
                          const SiteAddresses &addresses, bool landed)
{
    if (!browser.HasDocument())
        return {};
    const BrowserReply address = browser.DocumentAddress();
    if (!address.ok())
        return failedFill(address.error);
    const QUrl document(address.value.toString());
    QList<QUrl> pages{addresses.SignInPage(), addresses.TodaysSignInPage()};
    if (landed && IsSameOrigin(document, addresses.StartPage()))
        pages << document;
    if (const QString refusal = SignInRefusal(document, pages); !refusal.isEmpty())
        return failedFill(refusal);
    // The writes are bound to the page the check let through.
    const QUrl page = *std::find_if(pages.begin(), pages.end(), [&](const QUrl &p) { return IsSamePage(document, p); });
    const BrowserReply todays = browser.HasElement(ElementRef::ByName(SitePage::TodaysUserNameField));
    if (!todays.ok())
        return failedFill(todays.error);
    return todays.value.toBool() ? fillTodaysForm(browser, user, password, page)
                                 : fillClassicForm(browser, user, password, page);
}

bool PageHasElement(Browser &browser, const QString &id)
{
    const BrowserReply reply = browser.HasElementWithId(id);
    return reply.ok() && reply.value.toBool();
}

QString UploadPageGoneMessage()
{
    return QStringLiteral("Die Website hat keine Seite zum Hochladen einer Datei mehr: sie nimmt die Logs jetzt "
                          "als Entwürfe an. Dafür \"Entwürfe hochladen\" im Menü \"Extras\" wählen (Strg+U).");
}

bool UploadPageGone(Browser &browser)
{
    const BrowserReply field = browser.HasElement(ElementRef::ByName(SitePage::FieldNoteLoader));
    return field.ok() && !field.value.toBool();
}

QString PrepareUploadFields(Browser &browser, bool ignoreLogs)
{
    if (UploadPageGone(browser))
        return UploadPageGoneMessage();
    if (!ignoreLogs) {
        const ElementRef box = ElementRef::ByName(SitePage::SuppressDateBox);
        if (const BrowserReply r = browser.Call(box, Browser::Method::Focus); !r.ok())
            return r.error;
        if (const BrowserReply r = browser.Write(box, Browser::Property::Checked, false, QUrl()); !r.ok())
            return r.error;
    }
    const BrowserReply r =
        browser.Call(ElementRef::ByName(SitePage::FieldNoteLoader), Browser::Method::Focus);
    return r.error;
}

BrowserSteps::BrowserSteps(Browser &browser, QObject *parent) : QObject(parent), m_browser(browser)
{
    connect(&m_browser, &Browser::DocumentComplete, this, &BrowserSteps::WebBrowser1DocumentComplete);
}

void BrowserSteps::SetCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

void BrowserSteps::Go(const QUrl &url)
{
    m_navigation = m_browser.Navigate(url);
}

void BrowserSteps::Start()
{
    m_step = StepStartPage;
    Go(m_addresses.StartPage());
}

void BrowserSteps::signIn()
{
    if (m_step == StepIdle) {
        Go(m_addresses.SignInPage());
        m_step = StepSignInPage;
        return;
    }
    FillAndSend(false);
}

void BrowserSteps::FillAndSend(bool landed)
{
    const SignInFill fill = FillSignInForm(m_browser, m_user, m_password, m_addresses, landed);
    if (!fill.error.isEmpty()) {
        EndSignIn(fill.error);
        return;
    }
    if (fill.captcha) {
        m_step = StepIdle;
        emit htmlEnabled(true);
        emit logoutEnabled(true);
        emit guidance(QStringLiteral("Die Website will eine Bestätigung: Name und Passwort sind eingetragen, "
                                     "bitte auf der Seite bestätigen und anmelden."));
        return;
    }
    m_todaysForm = fill.form == SignInFill::Form::Todays;
    m_step = StepSignInSent;
}

void BrowserSteps::signOut()
{
    m_step = StepSignOutPage;
    Go(m_addresses.SignOut());
}

void BrowserSteps::SignInAfresh()
{
    m_step = StepIdle;
    emit htmlEnabled(false);
    signIn();
}

void BrowserSteps::openUploadPage()
{
    m_step = StepUploadFirst;
    Go(m_addresses.UploadPage());
}

void BrowserSteps::EndStep()
{
    // What the step would have done with its page, as far as the buttons go.
    switch (m_step) {
    case StepStartPage:
    case StepSignOutPage:
        emit loginEnabled(true);
        break;
    case StepSignInSent:
    case StepSignInPage:
        emit htmlEnabled(true);
        break;
    default:
        break;
    }
    m_step = StepIdle;
}

void BrowserSteps::EndSignIn(const QString &error)
{
    // Left waiting, every later page (each preview too) would try to fill a form again and
    // report it again; and the preview button comes back.
    m_step = StepIdle;
    emit htmlEnabled(true);
    emit failed(error);
}

void BrowserSteps::WebBrowser1DocumentComplete(const DocumentLoad &load)
{
    if (m_step != StepIdle) {
        // A page that was left before the one the step waits for.
        if (load.navigation < m_navigation)
            return;
        // The browser was sent elsewhere (a preview, say): the page the step waits for will
        // not come, and this one is only tested.
        if (load.navigation > m_navigation)
            EndStep();
    }
    // The upload page that answers "not found" is today's site, whose page says so.
    const bool uploadPageGone = load.httpStatus >= 400 && load.httpStatus < 500 &&
                                (m_step == StepUploadFirst || m_step == StepUploadSecond);
    if (!load.loaded && !uploadPageGone && m_step != StepIdle && m_step != StepStartPage) {
        EndStep();
        emit failed(QStringLiteral("Die Seite \"%1\" konnte nicht erreicht werden. Bitte die "
                                   "Internetverbindung und die Adresse prüfen.")
                        .arg(load.url.toDisplayString()));
        return;
    }
    switch (m_step) {
    case StepIdle:
        emit signedInTested(PageHasElement(m_browser, SitePage::SignedInMarker), load.url);
        break;
    case StepStartPage:
        m_step = StepIdle;
        emit loginEnabled(true);
        break;
    case StepSignInSent:
        m_step = StepIdle;
        if (m_todaysForm && PageHasElement(m_browser, SitePage::TodaysSignInError)) {
            // The form again, with the site's reason: the user reads it there.
            emit loginEnabled(true);
            emit htmlEnabled(true);
            emit signedInTested(false, load.url);
            emit guidance(QStringLiteral("Die Website hat die Anmeldung abgelehnt: Name oder Passwort stimmen "
                                         "nicht. Sie stehen unter Optionen, Einstellungen."));
            break;
        }
        // Today's site has no upload page; its drafts page shows what arrives.
        Go(m_todaysForm ? m_addresses.DraftsPage() : m_addresses.UploadPage());
        emit loginEnabled(false);
        emit logoutEnabled(true);
        emit htmlEnabled(true);
        break;
    case StepSignInPage:
        // The form now loaded is where the sign-in page led.
        FillAndSend(true);
        break;
    case StepSignOutPage:
        m_step = StepIdle;
        emit loginEnabled(true);
        break;
    case StepUploadFirst:
        // The engine announces the top document only after its frames have loaded: this
        // completion is the page's last, the one the preparation waits for.
        m_step = StepUploadSecond;
        [[fallthrough]];
    case StepUploadSecond:
        m_step = StepIdle;
        emit uploadPageReady();
        break;
    default:
        m_step = StepIdle;
        break;
    }
}
