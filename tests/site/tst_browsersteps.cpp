/*
 * Tests the steps that drive a browser through sign-in, sign-out and the upload page, using
 * FormBrowser, an in-memory Browser that keeps form elements in document order and records every
 * navigation, write, click and submit. Each test sets up the fake page (its address, elements,
 * ids, classes and one failing element), then either builds a BrowserSteps or calls a free
 * function such as FillSignInForm, SignInRefusal or PrepareUploadFields. Complete raises
 * DocumentComplete to move the step machine on. The assertions check the step reached, the signals
 * in their order, the navigations asked for, and which elements got values or clicks.
 */
#include "site/browsersteps.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A page of form elements in document order, reached the way the real browser is.
class FormBrowser final : public Browser
{
public:
    // One form control. value, clicks and focus record what the code under test did to it. checked
    // starts ticked, so a test can see it being cleared.
    struct Element
    {
        // The name is also the lookup key for references by name. edit=false makes a Read of
        // IsTextEdit report a control that is not a text field.
        Element(const QString &n, bool edit = true) : name(n), textEdit(edit) {}
        QString name;
        bool textEdit = true;
        QString value;
        int clicks = 0;
        int focus = 0;
        bool checked = true;
    };

    // Records the URL and returns its 1-based position as the navigation id, so the first
    // navigation is 1. Complete uses the same count to name the newest one.
    int Navigate(const QUrl &url) override
    {
        navigated.append(url);
        return int(navigated.size());
    }
    // Setting loaded to false makes the fake report that no page is there at all.
    bool HasDocument() const override { return loaded; }
    BrowserReply HasElementWithId(const QString &id) override { return {ids.contains(id), QString()}; }
    // Class references are answered from classes alone, which is how the captcha is found. Every
    // other kind goes through find, so it must match an element by name or by form index.
    BrowserReply HasElement(const ElementRef &ref) override
    {
        if (ref.kind == ElementRef::Kind::Class)
            return {classes.contains(ref.key), QString()};
        return {find(ref) != nullptr, QString()};
    }
    // Only the sign-in form name is answered, and only while hasForm is set. Otherwise the error
    // carries the requested form name, which is how the tests expect to see "kein Formular
    // aspnetForm".
    BrowserReply FormElementCount(const QString &form) override
    {
        if (!hasForm || form != SitePage::SignInForm)
            return {QVariant(), QStringLiteral("kein Formular ") + form};
        return {int(elements.size()), QString()};
    }
    BrowserReply DocumentAddress() override
    {
        // The old address is returned before documentLater replaces it. The caller's check
        // therefore sees the sign-in page, while every later write with onlyInto meets the new
        // one.
        const QUrl now = document;
        // The user, a script or a redirect moves the page on right after the look.
        if (!documentLater.isEmpty())
            document = documentLater;
        return {now, QString()};
    }
    BrowserReply Read(const ElementRef &ref, Property property) override
    {
        Element *e = find(ref);
        if (!e)
            return {QVariant(), QStringLiteral("kein Element")};
        // Any property other than IsTextEdit reads back the element's name.
        return {property == Property::IsTextEdit ? QVariant(e->textEdit) : QVariant(e->name), QString()};
    }
    // Fails for a missing element, for the element named in failing, and whenever onlyInto is
    // given but the current document is not that page. The "anderswo" reply is how a page swap
    // between the check and the write comes out.
    BrowserReply Write(const ElementRef &ref, Property property, const QVariant &value,
                       const QUrl &onlyInto) override
    {
        Element *e = find(ref);
        // The error names ref.key, not the element. For form-index references the key is the
        // form's name, which is why failedCallStopsTheFill expects "kein Element aspnetForm" even
        // though the failing element has its own name.
        if (!e || e->name == failing)
            return {QVariant(), QStringLiteral("kein Element ") + ref.key};
        if (!onlyInto.isEmpty() && !IsSamePage(document, onlyInto))
            return {QVariant(), QStringLiteral("anderswo")};
        // Checkbox states are stored as bools; every other written property is kept as a string
        // value.
        if (property == Property::Checked)
            e->checked = value.toBool();
        else
            e->value = value.toString();
        return {true, QString()};
    }
    // Submit only bumps submitted, while Click and Focus bump the element's own counter. Every
    // successful call, Submit included, appends the element name to order.
    BrowserReply Call(const ElementRef &ref, Method method) override
    {
        Element *e = find(ref);
        if (!e || e->name == failing)
            return {QVariant(), QStringLiteral("kein Element ") + ref.key};
        if (method == Method::Submit)
            ++submitted;
        else
            (method == Method::Click ? e->clicks : e->focus) += 1;
        order << e->name;
        return {true, QString()};
    }
    // The page of the newest navigation completes, unless told which.
    void Complete(bool ok = true, int navigation = 0, int httpStatus = 0)
    {
        // navigation 0 means the newest one. With two navigations, Complete() reports id 2 and the
        // second URL. Complete(true, 1) claims the first id but still carries the newest URL. With
        // nothing navigated yet, the id is 0 and the URL is empty.
        emit DocumentComplete({navigation ? navigation : int(navigated.size()), ok, httpStatus,
                               navigated.value(navigated.size() - 1)});
    }

    // FormItem references address elements by position in document order, and an out-of-range
    // index gives null. Every other kind matches the first element whose name equals the key.
    Element *find(const ElementRef &ref)
    {
        if (ref.kind == ElementRef::Kind::FormItem)
            return ref.index < elements.size() ? &elements[ref.index] : nullptr;
        for (Element &e : elements) {
            if (e.name == ref.key)
                return &e;
        }
        return nullptr;
    }

    bool loaded = true;
    bool hasForm = true;
    // Matches local().SignInPage(), so the page check passes unless a test moves the document
    // elsewhere.
    QUrl document{QStringLiteral("http://127.0.0.1:8080/Login/")};
    QUrl documentLater; // where the page is once its address has been read
    QString failing;    // the element whose write or click fails
    // Ids that HasElementWithId finds, such as the signed-in marker.
    QStringList ids;
    // Classes that HasElement finds for class references, such as the captcha class.
    QStringList classes;
    int submitted = 0; // forms sent without a button
    QList<Element> elements;
    // Every address given to Navigate, in order; its size is the newest navigation id.
    QList<QUrl> navigated;
    // Names of the elements in the order Call reached them.
    QStringList order;
};

// Site root and short-link base on a loopback port over plain http. The tests expect loopback
// hosts to be accepted without https.
SiteAddresses local()
{
    return {QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://127.0.0.1:8080/k/")};
}

} // namespace

// Each slot builds its own FormBrowser and BrowserSteps, so nothing carries over between tests.
// Each *_data slot feeds rows to the slot of the same name.
class TestBrowserSteps : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("expected");
        const SiteAddresses a = local();
        // Expected addresses are compared as encoded bytes, so percent-encoding and the literal
        // "&amp;" are checked exactly, not after decoding.
        QTest::newRow("start page") << a.StartPage() << QByteArray("http://127.0.0.1:8080/");
        QTest::newRow("sign-in page") << a.SignInPage() << QByteArray("http://127.0.0.1:8080/Login/");
        QTest::newRow("sign-out keeps &amp; literally")
            << a.SignOut()
            << QByteArray("http://127.0.0.1:8080/login/default.aspx?RESET=Y&amp;redir="
                          "http%3A%2F%2F127.0.0.1%3A8080%2Fmy%2Fdefault.aspx%3F?");
        QTest::newRow("upload page") << a.UploadPage()
                                     << QByteArray("http://127.0.0.1:8080/my/uploadfieldnotes.aspx");
        QTest::newRow("short link as typed")
            << a.ShortLink(QStringLiteral("GC1A2B3")) << QByteArray("http://127.0.0.1:8080/k/GC1A2B3");
        // A default-constructed SiteAddresses points at the public https site rather than the
        // local one.
        QTest::newRow("default site") << SiteAddresses().UploadPage()
                                      << QByteArray("https://www.geocaching.com/my/uploadfieldnotes.aspx");
    }
    void addresses()
    {
        QFETCH(QUrl, url);
        QFETCH(QByteArray, expected);
        QCOMPARE(url.toEncoded(), expected);
    }

    // One completed document at each step: what it does and where it leaves the machine.
    void completion_data()
    {
        // step is the raw step number that is forced in before a single completion; marker decides
        // whether the signed-in id is on the page.
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<int>("nextStep");
        QTest::addColumn<QString>("navigatedTo"); // path, or empty
        QTest::addColumn<QStringList>("announced");
        // In the idle step, a completion only tests the page for the marker and reports the
        // result.
        QTest::newRow("idle, signed in") << 0 << true << 0 << QString() << QStringList{"signedIn 1"};
        QTest::newRow("idle, not signed in") << 0 << false << 0 << QString() << QStringList{"signedIn 0"};
        QTest::newRow("start page enables login") << 1 << true << 0 << QString() << QStringList{"login 1"};
        // Step 2 waits for the answer to the sent form. That answer turns login off and logout and
        // preview on, and starts the navigation to the upload page.
        QTest::newRow("sign-in answer goes to upload page")
            << 2 << false << 0 << QStringLiteral("/my/uploadfieldnotes.aspx")
            << QStringList{"login 0", "logout 1", "html 1"};
        // Step 3 is the loaded sign-in page: it is filled and the machine moves to step 2 without
        // any signal.
        QTest::newRow("sign-in page is filled") << 3 << false << 2 << QString() << QStringList{};
        QTest::newRow("sign-out page enables login")
            << 4 << false << 0 << QString() << QStringList{"login 1"};
        // Steps 5 and 6 both announce the upload page as prepared and return to idle.
        QTest::newRow("upload page completes after its frames: prepared")
            << 5 << true << 0 << QString() << QStringList{"upload"};
        QTest::newRow("second upload completion prepares")
            << 6 << true << 0 << QString() << QStringList{"upload"};
    }
    void completion()
    {
        QFETCH(int, step);
        QFETCH(bool, marker);
        QFETCH(int, nextStep);
        QFETCH(QString, navigatedTo);
        QFETCH(QStringList, announced);
        FormBrowser browser;
        // The three sign-in controls give step 3 something to fill; credentials stay unset.
        browser.elements = {{SitePage::UserNameField}, {SitePage::PasswordField}, {SitePage::SignInButton}};
        if (marker)
            browser.ids << SitePage::SignedInMarker;
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        QStringList seen;
        connect(&steps, &BrowserSteps::signedInTested, this,
                [&](bool on) { seen << QStringLiteral("signedIn %1").arg(on); });
        connect(&steps, &BrowserSteps::loginEnabled, this,
                [&](bool on) { seen << QStringLiteral("login %1").arg(on); });
        connect(&steps, &BrowserSteps::logoutEnabled, this,
                [&](bool on) { seen << QStringLiteral("logout %1").arg(on); });
        connect(&steps, &BrowserSteps::htmlEnabled, this,
                [&](bool on) { seen << QStringLiteral("html %1").arg(on); });
        connect(&steps, &BrowserSteps::uploadPageReady, this, [&] { seen << QStringLiteral("upload"); });
        // SetStep forces the machine into the row's step without the navigation that would lead
        // there. Complete() then reports navigation 0 with an empty URL, and each row expects this
        // to count as the page the step waits for.
        steps.SetStep(step);
        browser.Complete();
        QCOMPARE(steps.Step(), nextStep);
        QCOMPARE(seen, announced);
        // The path of the last navigation, or an empty string when none was made.
        QCOMPARE(browser.navigated.isEmpty() ? QString() : browser.navigated.last().path(), navigatedTo);
    }

    void signInFromIdleNavigatesThenFills()
    {
        FormBrowser browser;
        // The sign-in fields sit among other controls: a hidden state field first, a non-text
        // control between them and one after them. The fill must touch only the named fields, and
        // the first control must stay empty.
        browser.elements = {{QStringLiteral("__VIEWSTATE"), true},
                            {SitePage::UserNameField},
                            {QStringLiteral("remember"), false},
                            {SitePage::PasswordField},
                            {SitePage::SignInButton},
                            {QStringLiteral("after")}};
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        // The password holds a double quote, to check that it reaches the field unchanged.
        steps.SetCredentials(QStringLiteral("Kirrow"), QStringLiteral("p\"w"));
        // From idle, signIn navigates to the sign-in page and waits for it to load before typing
        // anything.
        steps.signIn();
        QCOMPARE(steps.Step(), int(BrowserSteps::StepSignInPage));
        QCOMPARE(browser.navigated.value(0).path(), QStringLiteral("/Login/"));
        QCOMPARE(browser.elements[1].value, QString()); // nothing filled before the page is there
        // Completion of that navigation (id 1) triggers the fill and one click on the button.
        browser.Complete();
        QCOMPARE(steps.Step(), int(BrowserSteps::StepSignInSent));
        QCOMPARE(browser.elements[1].value, QStringLiteral("Kirrow"));
        QCOMPARE(browser.elements[3].value, QStringLiteral("p\"w"));
        QCOMPARE(browser.elements[4].clicks, 1);
        QCOMPARE(browser.elements[0].value, QString());
    }

    void loginWhilePendingFillsThePageNowLoaded()
    {
        FormBrowser browser;
        browser.elements = {{SitePage::UserNameField}, {SitePage::SignInButton}};
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        // The password is left empty; only the user-name field exists to receive a value.
        steps.SetCredentials(QStringLiteral("Kirrow"), QString());
        // Forced into the first upload step while the fake already shows the sign-in page.
        steps.SetStep(BrowserSteps::StepUploadFirst);
        // Here signIn fills the page that is loaded now instead of navigating again.
        steps.signIn();
        QVERIFY(browser.navigated.isEmpty());
        QCOMPARE(browser.elements[0].value, QStringLiteral("Kirrow"));
        QCOMPARE(steps.Step(), int(BrowserSteps::StepSignInSent));
    }

    // A sign-in page without the form (the site down, changed, or an error page): told once,
    // the sign-in ends, the preview button comes back, and the next page is only tested.
    void missingFormIsReportedOnceAndEndsTheSignIn()
    {
        FormBrowser browser;
        browser.hasForm = false;
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        QSignalSpy failed(&steps, &BrowserSteps::failed);
        QSignalSpy html(&steps, &BrowserSteps::htmlEnabled);
        QSignalSpy tested(&steps, &BrowserSteps::signedInTested);
        // SignInAfresh navigates to the sign-in page, whose completion finds no form.
        steps.SignInAfresh();
        browser.Complete();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("kein Formular aspnetForm"));
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
        // The preview switch is announced twice, and the second announcement turns it back on.
        QCOMPARE(html.count(), 2);
        QCOMPARE(html.last().value(0).toBool(), true);
        // A further completion only tests for the marker and raises no second failure.
        browser.Complete(); // a preview, say
        QCOMPARE(failed.count(), 1);
        QCOMPARE(tested.count(), 1);
    }

    void signInRefusal_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("signInPage");
        QTest::addColumn<QString>("reason"); // empty: the password may go there
        const QString site = QStringLiteral("https://www.geocaching.com/Login/");
        QTest::newRow("the sign-in page") << site << site << "";
        // Host case, the default port, the query and path case ("login" against "Login") are all
        // ignored when matching the sign-in page.
        QTest::newRow("with a query, other letter case, default port")
            << "https://WWW.Geocaching.com:443/login/?ReturnUrl=%2f" << site << "";
        QTest::newRow("another host")
            << "https://evil.example/Login/" << site
            << "Die angezeigte Seite gehört zu \"evil.example\", nicht zu \"www.geocaching.com\".";
        // A matching suffix is not enough: the host must equal the site's host.
        QTest::newRow("a host ending in the site's")
            << "https://www.geocaching.com.evil.example/Login/" << site
            << "Die angezeigte Seite gehört zu \"www.geocaching.com.evil.example\", nicht zu "
               "\"www.geocaching.com\".";
        // A non-default port counts as another host, and the port appears in the reason.
        QTest::newRow("another port")
            << "https://www.geocaching.com:8443/Login/" << site
            << "Die angezeigte Seite gehört zu \"www.geocaching.com:8443\", nicht zu \"www.geocaching.com\".";
        QTest::newRow("plain http for an https site")
            << "http://www.geocaching.com/Login/" << site
            << "Die angezeigte Seite von \"www.geocaching.com\" wurde über http statt über https geladen.";
        QTest::newRow("another page of the site")
            << "https://www.geocaching.com/play/search" << site
            << "Die angezeigte Seite von \"www.geocaching.com\" ist nicht die Anmeldeseite.";
        // A non-http scheme is reported with the whole address in place of a host.
        QTest::newRow("the engine's error page")
            << "chrome-error://chromewebdata/" << site
            << "Die angezeigte Seite gehört zu \"chrome-error://chromewebdata/\", nicht zu "
               "\"www.geocaching.com\".";
        // Loopback hosts may be used over plain http.
        QTest::newRow("a local site on its port") << "http://127.0.0.1:8080/Login/"
                                                  << "http://127.0.0.1:8080/Login/"
                                                  << "";
        QTest::newRow("localhost over plain http") << "http://localhost:8080/Login/"
                                                   << "http://localhost:8080/Login/"
                                                   << "";
        QTest::newRow("a site set to plain http")
            << "http://www.geocaching.com/Login/"
            << "http://www.geocaching.com/Login/"
            << "Die Anmeldeseite von \"www.geocaching.com\" wurde unverschlüsselt über http geladen; das "
               "Passwort wird nur über https gesendet.";
        // Only the exact loopback host may use http; a name that merely starts with its digits is
        // refused.
        QTest::newRow("a host that only begins like a local address")
            << "http://127.0.0.1.evil.example/Login/"
            << "http://127.0.0.1.evil.example/Login/"
            << "Die Anmeldeseite von \"127.0.0.1.evil.example\" wurde unverschlüsselt über http geladen; das "
               "Passwort wird nur über https gesendet.";
    }
    void signInRefusal()
    {
        QFETCH(QString, document);
        QFETCH(QString, signInPage);
        QFETCH(QString, reason);
        // An empty reason means no refusal. Otherwise the reason is wrapped in a fixed opening and
        // closing sentence.
        const QString expected = reason.isEmpty() ? QString()
                                                  : "Die Anmeldung wurde abgebrochen: " + reason +
                                                        " Das Passwort wurde dort nicht eingegeben.";
        QCOMPARE(SignInRefusal(QUrl(document), QUrl(signInPage)), expected);
    }

    // A page that is not the sign-in page gets nothing typed or clicked, and the sign-in ends
    // with the reason; so does one that is left between the look and the first write.
    void fillTouchesOnlyTheSignInPage_data()
    {
        QTest::addColumn<QString>("site"); // "SiteURL"
        QTest::addColumn<QUrl>("document");
        QTest::addColumn<QUrl>("documentLater");
        QTest::addColumn<QString>("error");
        // The :: prefix reaches the free function, because the local variable being declared has
        // the same name.
        const QString local = ::local().site;
        QTest::newRow("another host")
            << local << QUrl("http://127.0.0.2:8080/Login/") << QUrl()
            << "Die Anmeldung wurde abgebrochen: Die angezeigte Seite gehört zu "
               "\"127.0.0.2:8080\", nicht zu \"127.0.0.1:8080\". Das Passwort wurde "
               "dort nicht eingegeben.";
        // The check sees the sign-in page, then documentLater takes over. The first write with
        // onlyInto fails, and the fake's "anderswo" text becomes the reported error.
        QTest::newRow("left right after the look") << local << QUrl("http://127.0.0.1:8080/Login/")
                                                   << QUrl("http://127.0.0.2:8080/Login/") << "anderswo";
        QTest::newRow("a site set to plain http")
            << "http://geocaching.example/" << QUrl("http://geocaching.example/Login/") << QUrl()
            << "Die Anmeldung wurde abgebrochen: Die Anmeldeseite von \"geocaching.example\" wurde "
               "unverschlüsselt über http geladen; das Passwort wird nur über https gesendet. Das Passwort "
               "wurde dort nicht eingegeben.";
    }
    void fillTouchesOnlyTheSignInPage()
    {
        QFETCH(QString, site);
        QFETCH(QUrl, document);
        QFETCH(QUrl, documentLater);
        QFETCH(QString, error);
        FormBrowser browser;
        browser.document = document;
        browser.documentLater = documentLater;
        browser.elements = {{SitePage::UserNameField}, {SitePage::PasswordField}, {SitePage::SignInButton}};
        BrowserSteps steps(browser);
        // The second address is the short-link base under the same site.
        steps.SetAddresses({site, site + "k/"});
        steps.SetCredentials(QStringLiteral("Kirrow"), QStringLiteral("geheim"));
        QSignalSpy failed(&steps, &BrowserSteps::failed);
        QSignalSpy html(&steps, &BrowserSteps::htmlEnabled);
        steps.SignInAfresh();
        browser.Complete();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), error);
        // In every row, no field gets a value and nothing is clicked.
        for (const FormBrowser::Element &e : browser.elements) {
            QCOMPARE(e.value, QString());
            QCOMPARE(e.clicks, 0);
        }
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
        QCOMPARE(html.last().value(0).toBool(), true);
    }

    // A call of the fill that fails stops it there: nothing after it is typed or clicked.
    void failedCallStopsTheFill_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("filled"); // the names that got their value
        QTest::newRow("user name") << SitePage::UserNameField << QStringList{};
        // Fields are filled in order: user name, then password, then the button.
        QTest::newRow("password") << SitePage::PasswordField << QStringList{SitePage::UserNameField};
        QTest::newRow("button") << SitePage::SignInButton
                                << QStringList{SitePage::UserNameField, SitePage::PasswordField};
    }
    void failedCallStopsTheFill()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, filled);
        FormBrowser browser;
        browser.failing = failing;
        browser.elements = {{SitePage::UserNameField}, {SitePage::PasswordField}, {SitePage::SignInButton}};
        // FillSignInForm is called directly, with no BrowserSteps.
        QCOMPARE(
            FillSignInForm(browser, QStringLiteral("Kirrow"), QStringLiteral("geheim"), local()).error,
            QStringLiteral("kein Element aspnetForm"));
        QStringList got;
        for (const FormBrowser::Element &e : browser.elements) {
            if (!e.value.isEmpty())
                got << e.name;
            // No row sees a click, since the button is either the failing element or comes after
            // it.
            QCOMPARE(e.clicks, 0);
        }
        QCOMPARE(got, filled);
    }

    // Only the page of the newest navigation moves a step on. One that was left completes
    // late and is ignored; one the steps did not ask for (a preview) ends the step.
    void completionOfAnotherNavigation()
    {
        FormBrowser browser;
        browser.elements = {{SitePage::UserNameField}, {SitePage::PasswordField}, {SitePage::SignInButton}};
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        steps.SetCredentials(QStringLiteral("Kirrow"), QStringLiteral("geheim"));
        QSignalSpy html(&steps, &BrowserSteps::htmlEnabled);
        QSignalSpy tested(&steps, &BrowserSteps::signedInTested);
        // Navigation 1 stands for a page still being left when the sign-in begins.
        browser.Navigate(QUrl(QStringLiteral("http://127.0.0.1:8080/"))); // the page being left
        steps.SignInAfresh();
        // Navigation 1 completes late: the step stays on the sign-in page and nothing is filled.
        browser.Complete(true, 1);
        QCOMPARE(steps.Step(), int(BrowserSteps::StepSignInPage));
        QCOMPARE(browser.elements[1].value, QString());
        // A third navigation that the steps did not start.
        browser.Navigate(QUrl::fromLocalFile(QStringLiteral("/tmp/tmp.html"))); // a preview
        // Its completion is the newest, so it ends the sign-in step, turns the preview back on and
        // only tests for the marker.
        browser.Complete();
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
        QCOMPARE(browser.elements[1].value, QString());
        QCOMPARE(html.last().value(0).toBool(), true);
        QCOMPARE(tested.count(), 1);
    }

    // A page that cannot be loaded ends what waited for it; the user is told, but not about
    // the start page, which only gives the login back.
    void unreachablePage_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("start page") << int(BrowserSteps::StepStartPage) << false << QStringList{"login 1"};
        QTest::newRow("sign-in page") << int(BrowserSteps::StepSignInPage) << true << QStringList{"html 1"};
        QTest::newRow("sign-in answer") << int(BrowserSteps::StepSignInSent) << true << QStringList{"html 1"};
        QTest::newRow("sign-out") << int(BrowserSteps::StepSignOutPage) << true << QStringList{"login 1"};
        // A failed upload page is reported but changes no button.
        QTest::newRow("upload page") << int(BrowserSteps::StepUploadFirst) << true << QStringList{};
    }
    void unreachablePage()
    {
        QFETCH(int, step);
        QFETCH(bool, told);
        QFETCH(QStringList, announced);
        FormBrowser browser;
        browser.elements = {{SitePage::UserNameField}, {SitePage::PasswordField}, {SitePage::SignInButton}};
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        // The command that waits for the page.
        switch (step) {
        case BrowserSteps::StepStartPage:
            steps.Start();
            break;
        case BrowserSteps::StepSignInSent:
            // signIn followed by a completion loads the sign-in page and sends the form, so the
            // machine then waits for the answer.
            steps.signIn();
            browser.Complete();
            break;
        case BrowserSteps::StepSignOutPage:
            steps.signOut();
            break;
        case BrowserSteps::StepUploadFirst:
            steps.openUploadPage();
            break;
        // signIn from idle navigates to the sign-in page and waits there.
        default:
            steps.signIn();
            break;
        }
        // Every case must have reached its step before the failure is injected.
        QCOMPARE(steps.Step(), step);
        QStringList seen;
        connect(&steps, &BrowserSteps::loginEnabled, this,
                [&](bool on) { seen << QStringLiteral("login %1").arg(on); });
        connect(&steps, &BrowserSteps::htmlEnabled, this,
                [&](bool on) { seen << QStringLiteral("html %1").arg(on); });
        connect(&steps, &BrowserSteps::uploadPageReady, this, [&] { seen << QStringLiteral("upload"); });
        QSignalSpy failed(&steps, &BrowserSteps::failed);
        // Navigation count before the failure, to show the failure asks the site for nothing more.
        const qsizetype navigations = browser.navigated.size();
        // The newest navigation fails to load.
        browser.Complete(false);
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
        QCOMPARE(seen, announced);
        QCOMPARE(failed.count(), told ? 1 : 0);
        if (told)
            QCOMPARE(
                failed[0][0].toString(),
                QStringLiteral("Die Seite \"%1\" konnte nicht erreicht werden. Bitte die Internetverbindung "
                               "und die Adresse prüfen.")
                    .arg(browser.navigated.last().toDisplayString()));
        QCOMPARE(browser.navigated.size(), navigations); // and nothing more is asked of the site
    }

    // Today's form, at its own page or wherever the sign-in page led on the site's origin:
    // filled and sent, unless a captcha waits for the user; never anywhere else.
    void todaysForm_data()
    {
        QTest::addColumn<QUrl>("document");
        QTest::addColumn<bool>("landed"); // the document is where "/Login/" led
        QTest::addColumn<bool>("captcha");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("sent");
        // Today's form lives under /account/signin. /account/login is another path on the same
        // origin, accepted only when landed says the sign-in page led there.
        const QUrl todays("http://127.0.0.1:8080/account/signin?returnUrl=%2F");
        const QUrl elsewhere("http://127.0.0.1:8080/account/login");
        QTest::newRow("its own page") << todays << false << false << "" << "" << true << true;
        QTest::newRow("where the sign-in page led") << elsewhere << true << false << "" << "" << true << true;
        QTest::newRow("another page of the site, not led to")
            << elsewhere << false << false << ""
            << "Die Anmeldung wurde abgebrochen: Die angezeigte Seite von \"127.0.0.1:8080\" ist nicht die "
               "Anmeldeseite. Das Passwort wurde dort nicht eingegeben."
            << false << false;
        QTest::newRow("led to another host")
            << QUrl("http://127.0.0.2:8080/account/signin") << true << false << ""
            << "Die Anmeldung wurde abgebrochen: Die angezeigte Seite gehört zu \"127.0.0.2:8080\", nicht zu "
               "\"127.0.0.1:8080\". Das Passwort wurde dort nicht eingegeben."
            << false << false;
        QTest::newRow("a captcha") << todays << true << true << "" << "" << true << false;
        QTest::newRow("the password cannot be written")
            << todays << true << false << SitePage::TodaysPasswordField << "kein Element Password" << false << false;
    }
    void todaysForm()
    {
        QFETCH(QUrl, document);
        QFETCH(bool, landed);
        QFETCH(bool, captcha);
        QFETCH(QString, failing);
        QFETCH(QString, error);
        QFETCH(bool, filled);
        QFETCH(bool, sent);
        FormBrowser browser;
        // The old form is reported absent, so the fill has to find today's fields by name.
        browser.hasForm = false;
        browser.document = document;
        browser.failing = failing;
        browser.elements = {{SitePage::TodaysUserNameField}, {SitePage::TodaysPasswordField}};
        if (captcha)
            browser.classes << SitePage::CaptchaClass;
        const SignInFill fill =
            FillSignInForm(browser, QStringLiteral("Kirrow"), QStringLiteral("geheim"), local(), landed);
        QCOMPARE(fill.error, error);
        QCOMPARE(fill.captcha, captcha);
        // filled means the password field holds the given password.
        QCOMPARE(browser.elements[1].value == QStringLiteral("geheim"), filled);
        // Today's form is sent with Submit, counted in submitted, not with a button click.
        QCOMPARE(browser.submitted, sent ? 1 : 0);
        if (error.isEmpty())
            QCOMPARE(fill.form, SignInFill::Form::Todays);
    }

    // Today's site answers the upload page with "not found": its page is prepared, and says
    // so, instead of the page counting as unreachable.
    void uploadPageNotFound()
    {
        // No elements are needed, since only the completion status matters here.
        FormBrowser browser;
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        QSignalSpy ready(&steps, &BrowserSteps::uploadPageReady);
        QSignalSpy failed(&steps, &BrowserSteps::failed);
        steps.openUploadPage();
        // A failed load with HTTP status 404 counts as the page being prepared, not as
        // unreachable.
        browser.Complete(false, 0, 404);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
    }

    void noDocumentFillsNothing()
    {
        FormBrowser browser;
        // With no document, the fill finds no form and reports no error.
        browser.loaded = false;
        browser.hasForm = false;
        const SignInFill fill = FillSignInForm(browser, QStringLiteral("a"), QStringLiteral("b"), local());
        QCOMPARE(fill.error, QString());
        QCOMPARE(fill.form, SignInFill::Form::None);
    }

    void uploadFields_data()
    {
        QTest::addColumn<bool>("ignoreLogs");
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<QStringList>("focusOrder");
        // When ignoreLogs is ticked, the date box is left alone and only the file loader is
        // called.
        QTest::newRow("ticked: the box is not touched")
            << true << true << QStringList{SitePage::FieldNoteLoader};
        QTest::newRow("unticked: the box is cleared")
            << false << false << QStringList{SitePage::SuppressDateBox, SitePage::FieldNoteLoader};
    }
    void uploadFields()
    {
        QFETCH(bool, ignoreLogs);
        QFETCH(bool, checkedAfter);
        QFETCH(QStringList, focusOrder);
        FormBrowser browser;
        // Both controls are non-text controls, and the box starts ticked.
        browser.elements = {{SitePage::SuppressDateBox, false}, {SitePage::FieldNoteLoader, false}};
        QCOMPARE(PrepareUploadFields(browser, ignoreLogs), QString());
        QCOMPARE(browser.elements[0].checked, checkedAfter);
        // order lists every Call in sequence. Unticked rows expect the box to be reached before
        // the loader.
        QCOMPARE(browser.order, focusOrder);
    }

    // Today's site has no upload page: the page the address leads to has no file field.
    void uploadFieldMissingPointsToTheDrafts()
    {
        FormBrowser browser;
        // Only the box is present; the file loader is absent.
        browser.elements = {{SitePage::SuppressDateBox, false}};
        // Without the loader, the message comes back and the box stays ticked even though
        // ignoreLogs is false, so nothing is touched before the loader is found.
        QCOMPARE(PrepareUploadFields(browser, false), UploadPageGoneMessage());
        QVERIFY(UploadPageGoneMessage().contains(QStringLiteral("\"Entwürfe hochladen\"")));
        QVERIFY(browser.order.isEmpty());
        QCOMPARE(browser.elements[0].checked, true);
    }
};

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestBrowserSteps)
#include "tst_browsersteps.moc"
