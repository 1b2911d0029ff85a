#include "site/browsersteps.h"

QString FillSignInForm(Browser &browser, const QString &user, const QString &password)
{
    if (!browser.HasDocument())
        return QString();
    const BrowserReply count = browser.FormElementCount(SitePage::SignInForm);
    if (!count.ok())
        return count.error;
    const int length = count.value.toInt();
    for (int i = 0; i < length; ++i) {
        const ElementRef element = ElementRef::InForm(SitePage::SignInForm, i);
        const BrowserReply textEdit = browser.Read(element, Browser::Property::IsTextEdit);
        // An element that went away while the loop runs (the page was left) is skipped.
        if (!textEdit.ok() || !textEdit.value.toBool())
            continue;
        const QString name = browser.Read(element, Browser::Property::Name).value.toString();
        if (name == SitePage::UserNameField)
            browser.Write(element, Browser::Property::Value, user);
        if (name == SitePage::PasswordField)
            browser.Write(element, Browser::Property::Value, password);
        if (name == SitePage::SignInButton)
            browser.Call(element, Browser::Method::Click);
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
        if (const BrowserReply r = browser.Write(box, Browser::Property::Checked, false); !r.ok())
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

void BrowserSteps::Start()
{
    m_step = StepStartPage;
    m_browser.Navigate(m_addresses.StartPage());
}

void BrowserSteps::actLoginExecute()
{
    if (m_step == StepIdle) {
        m_browser.Navigate(m_addresses.SignInPage());
        m_step = StepSignInPage;
        return;
    }
    if (const QString error = FillSignInForm(m_browser, m_user, m_password); !error.isEmpty()) {
        // The sign-in ends here: left waiting, every later page (each preview too) would try
        // to fill a form again and report it again; and the preview button comes back.
        m_step = StepIdle;
        emit htmlEnabled(true);
        emit failed(error);
        return;
    }
    m_step = StepSignInSent;
}

void BrowserSteps::actLogoutExecute()
{
    m_step = StepSignOutPage;
    m_browser.Navigate(m_addresses.SignOut());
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
    m_browser.Navigate(m_addresses.UploadPage());
}

void BrowserSteps::WebBrowser1DocumentComplete()
{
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
        m_browser.Navigate(m_addresses.UploadPage());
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
        m_step = StepUploadSecond;
        break;
    case StepUploadSecond:
        m_step = StepIdle;
        emit uploadPageReady();
        break;
    default:
        m_step = StepIdle;
        break;
    }
}
