#include "site/browsersteps.h"

QString FillSignInForm(Browser &browser, const QString &user, const QString &password, const QUrl &signInPage)
{
    if (!browser.HasDocument())
        return QString();
    const BrowserReply address = browser.DocumentAddress();
    if (!address.ok())
        return address.error;
    if (const QString refusal = SignInRefusal(QUrl(address.value.toString()), signInPage); !refusal.isEmpty())
        return refusal;
    const BrowserReply count = browser.FormElementCount(SitePage::SignInForm);
    if (!count.ok())
        return count.error;
    const int length = count.value.toInt();
    for (int i = 0; i < length; ++i) {
        const ElementRef element = ElementRef::InForm(SitePage::SignInForm, i);
        const BrowserReply textEdit = browser.Read(element, Browser::Property::IsTextEdit);
        if (!textEdit.ok())
            return textEdit.error;
        if (!textEdit.value.toBool())
            continue;
        const BrowserReply name = browser.Read(element, Browser::Property::Name);
        if (!name.ok())
            return name.error;
        // The writes check the page once more: it may have been left since the check above.
        BrowserReply done;
        if (name.value == SitePage::UserNameField)
            done = browser.Write(element, Browser::Property::Value, user, signInPage);
        if (done.ok() && name.value == SitePage::PasswordField)
            done = browser.Write(element, Browser::Property::Value, password, signInPage);
        if (done.ok() && name.value == SitePage::SignInButton)
            done = browser.Call(element, Browser::Method::Click);
        if (!done.ok())
            return done.error;
    }
    return QString();
}

bool PageHasElement(Browser &browser, const QString &id)
{
    const BrowserReply reply = browser.HasElementWithId(id);
    return reply.ok() && reply.value.toBool();
}

QString PrepareUploadFields(Browser &browser, bool ignoreLogs)
{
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

void BrowserSteps::actLoginExecute()
{
    if (m_step == StepIdle) {
        Go(m_addresses.SignInPage());
        m_step = StepSignInPage;
        return;
    }
    if (const QString error = FillSignInForm(m_browser, m_user, m_password, m_addresses.SignInPage());
        !error.isEmpty()) {
        EndSignIn(error);
        return;
    }
    m_step = StepSignInSent;
}

void BrowserSteps::actLogoutExecute()
{
    m_step = StepSignOutPage;
    Go(m_addresses.SignOut());
}

void BrowserSteps::SignInAfresh()
{
    m_step = StepIdle;
    emit htmlEnabled(false);
    actLoginExecute();
}

void BrowserSteps::sbtnUpFNClick()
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
    if (!load.loaded && m_step != StepIdle && m_step != StepStartPage) {
        EndStep();
        emit failed(QStringLiteral("Die Seite \"%1\" konnte nicht erreicht werden. Bitte die "
                                   "Internetverbindung und die Adresse prüfen.")
                        .arg(load.url.toDisplayString()));
        return;
    }
    switch (m_step) {
    case StepIdle:
        emit signedInTested(PageHasElement(m_browser, SitePage::SignedInMarker));
        break;
    case StepStartPage:
        m_step = StepIdle;
        emit loginEnabled(true);
        break;
    case StepSignInSent:
        m_step = StepIdle;
        Go(m_addresses.UploadPage());
        emit loginEnabled(false);
        emit logoutEnabled(true);
        emit htmlEnabled(true);
        break;
    case StepSignInPage:
        // Not idle any more, so the login fills and submits the form now loaded.
        actLoginExecute();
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
