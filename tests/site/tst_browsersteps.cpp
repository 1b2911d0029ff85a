#include "site/browsersteps.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A page of form elements in document order, reached the way the real browser is.
class FormBrowser final : public Browser
{
public:
    struct Element
    {
        Element(const QString &n, bool edit = true) : name(n), textEdit(edit) {}
        QString name;
        bool textEdit = true;
        QString value;
        int clicks = 0;
        int focus = 0;
        bool checked = true;
    };

    void Navigate(const QUrl &url) override { navigated.append(url); }
    bool HasDocument() const override { return loaded; }
    BrowserReply HasElementWithId(const QString &id) override { return {ids.contains(id), QString()}; }
    BrowserReply FormElementCount(const QString &form) override
    {
        if (!hasForm || form != SitePage::SignInForm)
            return {QVariant(), QStringLiteral("kein Formular ") + form};
        return {int(elements.size()), QString()};
    }
    BrowserReply Read(const ElementRef &ref, Property property) override
    {
        Element *e = find(ref);
        if (!e)
            return {QVariant(), QStringLiteral("kein Element")};
        return {property == Property::IsTextEdit ? QVariant(e->textEdit) : QVariant(e->name), QString()};
    }
    BrowserReply Write(const ElementRef &ref, Property property, const QVariant &value) override
    {
        Element *e = find(ref);
        if (!e)
            return {QVariant(), QStringLiteral("kein Element ") + ref.key};
        if (property == Property::Checked)
            e->checked = value.toBool();
        else
            e->value = value.toString();
        return {true, QString()};
    }
    BrowserReply Call(const ElementRef &ref, Method method) override
    {
        Element *e = find(ref);
        if (!e)
            return {QVariant(), QStringLiteral("kein Element ") + ref.key};
        (method == Method::Click ? e->clicks : e->focus) += 1;
        order << e->name;
        return {true, QString()};
    }
    void Complete() { emit DocumentComplete(); }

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
    QStringList ids;
    QList<Element> elements;
    QList<QUrl> navigated;
    QStringList order;
};

SiteAddresses local()
{
    return {QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://127.0.0.1:8080/k/")};
}

} // namespace

class TestBrowserSteps : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("expected");
        const SiteAddresses a = local();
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
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<int>("nextStep");
        QTest::addColumn<QString>("navigatedTo"); // path, or empty
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("idle, signed in") << 0 << true << 0 << QString() << QStringList{"signedIn 1"};
        QTest::newRow("idle, not signed in") << 0 << false << 0 << QString() << QStringList{"signedIn 0"};
        QTest::newRow("start page enables login") << 1 << true << 0 << QString() << QStringList{"login 1"};
        QTest::newRow("sign-in answer goes to upload page")
            << 2 << false << 0 << QStringLiteral("/my/uploadfieldnotes.aspx")
            << QStringList{"login 0", "logout 1", "html 1"};
        QTest::newRow("sign-in page is filled") << 3 << false << 2 << QString() << QStringList{};
        QTest::newRow("sign-out page enables login")
            << 4 << false << 0 << QString() << QStringList{"login 1"};
        QTest::newRow("first upload completion waits") << 5 << true << 6 << QString() << QStringList{};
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
        steps.SetStep(step);
        browser.Complete();
        QCOMPARE(steps.Step(), nextStep);
        QCOMPARE(seen, announced);
        QCOMPARE(browser.navigated.isEmpty() ? QString() : browser.navigated.last().path(), navigatedTo);
    }

    void signInFromIdleNavigatesThenFills()
    {
        FormBrowser browser;
        browser.elements = {{QStringLiteral("__VIEWSTATE"), true},
                            {SitePage::UserNameField},
                            {QStringLiteral("remember"), false},
                            {SitePage::PasswordField},
                            {SitePage::SignInButton},
                            {QStringLiteral("after")}};
        BrowserSteps steps(browser);
        steps.SetAddresses(local());
        steps.SetCredentials(QStringLiteral("Kirrow"), QStringLiteral("p\"w"));
        steps.actLoginExecute();
        QCOMPARE(steps.Step(), int(BrowserSteps::StepSignInPage));
        QCOMPARE(browser.navigated.value(0).path(), QStringLiteral("/Login/"));
        QCOMPARE(browser.elements[1].value, QString()); // nothing filled before the page is there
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
        steps.SetCredentials(QStringLiteral("Kirrow"), QString());
        steps.SetStep(BrowserSteps::StepUploadFirst);
        steps.actLoginExecute();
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
        QSignalSpy failed(&steps, &BrowserSteps::failed);
        QSignalSpy html(&steps, &BrowserSteps::htmlEnabled);
        QSignalSpy tested(&steps, &BrowserSteps::signedInTested);
        steps.SignInAfresh();
        browser.Complete();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(steps.Step(), int(BrowserSteps::StepIdle));
        QCOMPARE(html.count(), 2);
        QCOMPARE(html.last().value(0).toBool(), true);
        browser.Complete(); // a preview, say
        QCOMPARE(failed.count(), 1);
        QCOMPARE(tested.count(), 1);
    }

    void noDocumentFillsNothing()
    {
        FormBrowser browser;
        browser.loaded = false;
        browser.hasForm = false;
        QCOMPARE(FillSignInForm(browser, QStringLiteral("a"), QStringLiteral("b")), QString());
    }

    void uploadFields_data()
    {
        QTest::addColumn<bool>("ignoreLogs");
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<QStringList>("focusOrder");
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
        browser.elements = {{SitePage::SuppressDateBox, false}, {SitePage::FieldNoteLoader, false}};
        QCOMPARE(PrepareUploadFields(browser, ignoreLogs), QString());
        QCOMPARE(browser.elements[0].checked, checkedAfter);
        QCOMPARE(browser.order, focusOrder);
    }

    void uploadFieldMissingIsAnError()
    {
        FormBrowser browser;
        browser.elements = {{SitePage::SuppressDateBox, false}};
        QCOMPARE(PrepareUploadFields(browser, true),
                 QStringLiteral("kein Element ") + SitePage::FieldNoteLoader);
    }
};

QTEST_GUILESS_MAIN(TestBrowserSteps)
#include "tst_browsersteps.moc"
