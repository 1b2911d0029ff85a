// Signing in, out and preparing the upload page in the real browser, against a stand-in
// of the site on 127.0.0.1.

#include "records/fieldnoteslist.h"
#include "records/uploadrecord.h"
#include "settings/desktopkeyring.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "shell/statuspanels.h"
#include "site/browsersteps.h"
#include "site/draftsclient.h"
#include "testfiles.h"
#include "sitewindow.h"
#include "standinsite.h"
#include "ui/userdialogs.h"
#include "webtesting.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

const QString Visits = QStringLiteral(WENDRIX_SOURCE_DIR "/tests/app/fixtures/geocache_visits.txt");

void import(SiteWindow &w)
{
    UserDialogs::Script script;
    script.ChooseFile(Visits);
    w.window->importVisitsFile();
}

// The marked logs of the list as today's site holds drafts: code, type number, UTC moment.
QStringList markedLogs(const FieldNotesList &list)
{
    QStringList logs;
    for (int row = 0; row < list.Count(); ++row) {
        const FieldNote &e = list.Entry(row);
        if (list.IsTicked(row))
            logs << QStringLiteral("%1 %2 %3T%4:00").arg(e.cacheCode()).arg(StandInSite::TypeIdOf(e.logType())).arg(
                        e.utcDate(), e.utcTime());
    }
    logs.sort();
    return logs;
}


void importAndExport(SiteWindow &w, const QString &uploadFile)
{
    import(w);
    UserDialogs::Script script;
    script.ChooseFile(uploadFile);
    w.window->exportUploadFile();
}

// The ways a sign-in meets other hosts, slow pages and frames.
enum class Trouble
{
    SignInRedirectedAway,
    DoubleLoginOnForeignPage,
    StartPageAddsFrames,
    SignInPageHoldsFrame,
    SlowSignInPage,
    SiteUnreachable
};

// What the program hands to the desktop's programs, instead of them.
class UrlsHandedOut final : public QObject
{
    Q_OBJECT

public slots:
    void take(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestSiteFlows : public QObject
{
    Q_OBJECT

private slots:
    void startUpEnablesLoginAfterTheStartPage()
    {
        SiteWindow w;
        QCOMPARE(w.label()->text(), QStringLiteral("Du bist nicht eingeloggt!"));
        QVERIFY(!w.act("signInAction")->isEnabled());
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        QVERIFY(w.site.Saw(QStringLiteral("/")));
        QVERIFY(!w.act("signOutAction")->isEnabled());
        QVERIFY(!w.get<QToolButton>("uploadPageButton")->isEnabled());
        QCOMPARE(w.area().Step(), 0);
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("right password") << QString() << true;
        QTest::newRow("wrong password") << QStringLiteral("falsch") << false;
    }
    void signIn()
    {
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        SiteWindow w(password);
        UserDialogs::Script noMessages; // any message box would end the test
        // Every test of a page on the way says the same: a page call that went unanswered
        // would read as "not signed in" for a while.
        QList<bool> tested;
        QObject::connect(&w.area(), &WebArea::signedInTested, [&tested](bool in) { tested << in; });
        QVERIFY(::signIn(w));
        WAIT_COMPARE(w.label()->text(), signedIn ? SignedInText : NotSignedInText, Patience);
        QCOMPARE(w.labelColour(), signedIn ? QColor(0, 128, 0) : QColor(225, 0, 0));
        QCOMPARE(w.get<QToolButton>("uploadPageButton")->isEnabled(), signedIn);
        QVERIFY(!w.act("signInAction")->isEnabled());
        QVERIFY(w.act("signOutAction")->isEnabled());
        QVERIFY(w.get<QToolButton>("previewButton")->isEnabled());
        QCOMPARE(evaluate(w.area(), QStringLiteral("location.pathname")).toString(),
                 QStringLiteral("/my/uploadfieldnotes.aspx"));
        QVERIFY(noMessages.questions.isEmpty());
        QVERIFY(!tested.isEmpty());
        QCOMPARE(tested.count(signedIn), tested.size());
    }

    void previewAfterSignInTurnsTheLabelRed()
    {
        SiteWindow w;
        QVERIFY(::signIn(w));
        WAIT_COMPARE(w.label()->text(), SignedInText, Patience);
        {
            UserDialogs::Script script;
            script.ChooseFile(Visits);
            w.window->importVisitsFile(); // selects the first entry: its preview
        }
        WAIT_COMPARE(w.label()->text(), NotSignedInText, Patience);
        QVERIFY(!w.get<QToolButton>("uploadPageButton")->isEnabled());
        // The site button signs in afresh; the session is still there.
        w.get<QToolButton>("siteButton")->click();
        QVERIFY(!w.get<QToolButton>("previewButton")->isEnabled());
        WAIT_COMPARE(w.label()->text(), SignedInText, Patience);
    }

    void uploadPreparation_data()
    {
        QTest::addColumn<bool>("ignoreLogs");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("Ingnoriere Log ticked: the page's box stays") << true << true;
        QTest::newRow("Ingnoriere Log unticked: the page's box is cleared") << false << false;
    }
    void uploadPreparation()
    {
        QFETCH(bool, ignoreLogs);
        QFETCH(bool, checkedAfter);
        SiteWindow w;
        QTemporaryDir dir;
        const QString uploadFile = dir.filePath(QStringLiteral("GCUpload_1.txt"));
        importAndExport(w, uploadFile);
        QCOMPARE(w.window->LastUploadFile(), uploadFile);
        QVERIFY(::signIn(w));
        WAIT_VERIFY(w.get<QToolButton>("uploadPageButton")->isEnabled(), Patience);
        w.get<QCheckBox>("ignoreLogsBox")->setChecked(ignoreLogs);
        UserDialogs::Script noMessages;
        w.get<QToolButton>("uploadPageButton")->click();
        QCOMPARE(w.area().Step(), int(BrowserSteps::StepUploadFirst));
        WAIT_VERIFY(w.window->StatusBarPanels()->Message().startsWith(
                        QStringLiteral("Die Upload-Datei im Dateifeld der Seite auswählen:")),
                    Patience);
        QVERIFY(w.window->StatusBarPanels()->Message().contains(uploadFile));
        QCOMPARE(w.area().Step(), 0);
        const QString suppress =
            QStringLiteral("document.getElementsByName('ctl00$ContentBody$chkSuppressDate')[0].checked");
        QCOMPARE(evaluate(w.area(), suppress).toBool(), checkedAfter);
        QCOMPARE(evaluate(w.area(), QStringLiteral("document.activeElement.name")).toString(),
                 QStringLiteral("ctl00$ContentBody$FieldNoteLoader"));
        QVERIFY(noMessages.questions.isEmpty());
    }

    void messageBeforeAnyExport()
    {
        SiteWindow w;
        QVERIFY(::signIn(w));
        WAIT_VERIFY(w.get<QToolButton>("uploadPageButton")->isEnabled(), Patience);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        w.get<QToolButton>("uploadPageButton")->click();
        WAIT_COMPARE(script.questions.size(), 1, Patience);
        QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
        QCOMPARE(script.questions[0].text, QStringLiteral("Eine Upload-Datei wurde nicht generiert !"));
        QCOMPARE(w.area().Step(), 0);
    }

    void signOut()
    {
        SiteWindow w;
        QVERIFY(::signIn(w));
        WAIT_COMPARE(w.label()->text(), SignedInText, Patience);
        w.act("signOutAction")->trigger();
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        const QString target =
            QStringLiteral("/login/default.aspx?RESET=Y&amp;redir=http%3A%2F%2F127.0.0.1%3A") +
            QString::number(w.site.Port()) + QStringLiteral("%2Fmy%2Fdefault.aspx%3F?");
        QVERIFY2(w.site.Saw(target), qPrintable(w.site.requests.join(u'\n')));
        QVERIFY(w.act("signOutAction")->isEnabled());
        // The label keeps its text until the next page is tested.
        QCOMPARE(w.label()->text(), SignedInText);
    }

    // Whatever the site, the network or the user does, the password reaches no other host,
    // and the sign-in either completes or ends with one message.
    void passwordStaysWithTheSite_data()
    {
        QTest::addColumn<int>("trouble");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message"); // with the hosts and addresses of this run
        const QString elsewhere =
            "Die Anmeldung wurde abgebrochen: Die angezeigte Seite gehört zu \"{foreign}\", "
            "nicht zu \"{site host}\". Das Passwort wurde dort nicht eingegeben.";
        QTest::newRow("sign-in page redirected to another host")
            << int(Trouble::SignInRedirectedAway) << false << elsewhere;
        QTest::newRow("Einloggen twice while another host's page is shown")
            << int(Trouble::DoubleLoginOnForeignPage) << false << elsewhere;
        QTest::newRow("start page keeps adding frames") << int(Trouble::StartPageAddsFrames) << true << "";
        QTest::newRow("sign-in page holds a frame") << int(Trouble::SignInPageHoldsFrame) << true << "";
        QTest::newRow("sign-in page answers slowly") << int(Trouble::SlowSignInPage) << true << "";
        QTest::newRow("site cannot be reached") << int(Trouble::SiteUnreachable) << false
                                                << "Die Seite \"{site}Login/\" konnte nicht erreicht werden. "
                                                   "Bitte die Internetverbindung und die "
                                                   "Adresse prüfen.";
    }
    void passwordStaysWithTheSite()
    {
        QFETCH(int, trouble);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        StandInSite foreign(QHostAddress(QStringLiteral("127.0.0.2")));
        foreign.reportsFields = true;
        SiteWindow w(QString(), [&](SiteWindow &w) {
            switch (Trouble(trouble)) {
            case Trouble::SignInRedirectedAway:
                w.site.signInRedirect = foreign.Url() + QStringLiteral("Login/");
                break;
            case Trouble::DoubleLoginOnForeignPage:
                w.site.delays.insert("/Login/", 1500);
                break;
            case Trouble::StartPageAddsFrames:
                w.site.startPageAddsFrames = true;
                w.site.delays.insert("/Login/", 500);
                break;
            case Trouble::SignInPageHoldsFrame:
                w.site.signInPageHasFrame = true;
                w.site.delays.insert("/frame", 300);
                break;
            case Trouble::SlowSignInPage:
                w.site.delays.insert("/Login/", 2000);
                break;
            case Trouble::SiteUnreachable:
                w.siteUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
                break;
            }
        });
        message.replace(QStringLiteral("{foreign}"), foreign.HostAndPort())
            .replace(QStringLiteral("{site host}"), QUrl(w.siteUrl).authority())
            .replace(QStringLiteral("{site}"), w.siteUrl);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        script.Answer(QMessageBox::Ok);
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        if (Trouble(trouble) == Trouble::DoubleLoginOnForeignPage) {
            // The user followed a link to another host; the sign-in page is slow to come.
            evaluate(w.area(), QStringLiteral("location.href = '%1Login/'").arg(foreign.Url()));
            WAIT_VERIFY(evaluate(w.area(), QStringLiteral("location.host")).toString() ==
                            foreign.HostAndPort(),
                        Patience);
            w.act("signInAction")->trigger();
            w.act("signInAction")->trigger();
        } else {
            w.act("signInAction")->trigger();
        }
        WAIT_VERIFY(script.questions.size() == 1 ||
                        (w.label()->text() == SignedInText && w.area().Step() == BrowserSteps::StepIdle),
                    Patience);
        runFor(500); // time for a second message or a late report
        QCOMPARE(script.questions.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Error);
            QCOMPARE(script.questions[0].text, message);
            QCOMPARE(w.area().Step(), int(BrowserSteps::StepIdle));
            QVERIFY(w.get<QToolButton>("previewButton")->isEnabled());
        }
        QCOMPARE(w.label()->text() == SignedInText, signedIn);
        QVERIFY2(!foreign.Heard(w.site.password), qPrintable(foreign.requests.join(u'\n')));
    }

    // A password found in the settings file at the first start goes into the desktop's
    // keyring; the second start signs in with it from there.
    void passwordMovedToTheKeyringSignsIn()
    {
        if (qEnvironmentVariable("WENDRIX_TEST_KEYRING") != QLatin1String("present"))
            QSKIP("needs scripts/keyring-session present");
        const auto useKeyring = [] { SetKeyringMaker([] { return std::make_unique<DesktopKeyring>(); }); };
        {
            SiteWindow first(QString(), [&](SiteWindow &) { useKeyring(); });
            WAIT_VERIFY(first.settings.LoadPassword().isEmpty(), Patience);
            QCOMPARE(
                OpenSettings(SettingsLocation{})->value(SettingsGroup() + QStringLiteral("/GCPW")).toString(),
                QString());
        }
        SiteWindow second(QString(), [&](SiteWindow &w) {
            useKeyring();
            w.passwordInFile = false;
        });
        QVERIFY(second.settings.LoadPassword().isEmpty());
        QVERIFY(::signIn(second));
        WAIT_COMPARE(second.label()->text(), SignedInText, Patience);
    }

    // Of a site page's links only a mail address the user clicks leaves the program; a link
    // to another program (any scheme the desktop may know) is not handed on, nor is a mail
    // address the page opens by itself.
    void onlyAClickedMailLinkLeavesTheProgram()
    {
        SiteWindow w;
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        // The site in view, as the user brings it there: signed in by the web button.
        w.get<QToolButton>("siteButton")->click();
        WAIT_COMPARE(w.label()->text(), SignedInText, Patience);
        UrlsHandedOut handedOut;
        QDesktopServices::setUrlHandler(QStringLiteral("wendrixtest"), &handedOut, "take");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handedOut, "take");
        evaluate(w.area(), QStringLiteral("location.href = '/links'"));
        WAIT_VERIFY(evaluate(w.area(), QStringLiteral("document.getElementById('post') !== null")).toBool(),
                    Patience);
        // Before any click: a click lets the page act for the user for a few seconds after.
        evaluate(w.area(), QStringLiteral("location.href = 'mailto:selbst@example.org'"));
        QWidget *view = w.get<QWidget>("webView");
        QWidget *input = view->focusProxy() ? view->focusProxy() : view;
        WAIT_VERIFY(input->isVisible() && input->height() > 170, Patience);
        const QPoint other(40, 40); // "fremd"
        const QPoint mail(40, 120); // "Post"
        // Clicked until the page takes clicks (it may not yet, right after loading); then the
        // other link, and once more the mail link, whose answer shows that the click before
        // it has been dealt with too.
        for (int click = 0; handedOut.urls.isEmpty() && click < 20; ++click) {
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, mail);
            for (int waited = 0; handedOut.urls.isEmpty() && waited < 1500; waited += 50)
                runFor(50);
        }
        QVERIFY(!handedOut.urls.isEmpty());
        const qsizetype firstClicks = handedOut.urls.size();
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, other);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, mail);
        WAIT_VERIFY(handedOut.urls.size() > firstClicks, Patience);
        runFor(300); // time for a late hand-over
        QDesktopServices::unsetUrlHandler(QStringLiteral("wendrixtest"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        const QUrl clicked(QStringLiteral("mailto:cacher@example.org"));
        QCOMPARE(handedOut.urls.count(clicked), handedOut.urls.size());
    }

    // Today's form: filled and sent, or left to the user where it wants a captcha; the
    // session shows in the drafts list, since no page of today's site has the marker.
    void todaysSignIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("captcha");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("right password") << QString() << false << true << QString();
        QTest::newRow("wrong password") << QStringLiteral("falsch") << false << false
                                        << "Die Website hat die Anmeldung abgelehnt: Name oder Passwort stimmen "
                                           "nicht. Sie stehen unter Optionen, Einstellungen.";
        QTest::newRow("captcha, confirmed by the user")
            << QString() << true << true
            << "Die Website will eine Bestätigung: Name und Passwort sind eingetragen, bitte auf der Seite "
               "bestätigen und anmelden.";
    }
    void todaysSignIn()
    {
        QFETCH(QString, password);
        QFETCH(bool, captcha);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        SiteWindow w(password, [&](SiteWindow &w) {
            w.site.todaysSite = true;
            w.site.captcha = captcha;
        });
        UserDialogs::Script noMessages;
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        if (!message.isEmpty())
            WAIT_COMPARE(w.window->StatusBarPanels()->Message(), message, Patience);
        if (captcha) {
            QCOMPARE(evaluate(w.area(), QStringLiteral("document.getElementsByName('Password')[0].value")).toString(),
                     w.site.password);
            QVERIFY(!w.site.requests.contains(QStringLiteral("POST /account/signin")));
            evaluate(w.area(), QStringLiteral("document.getElementById('SignIn').click()"));
        }
        WAIT_COMPARE(w.label()->text(), signedIn ? SignedInText : NotSignedInText, Patience);
        QCOMPARE(w.area().SignedIn(), signedIn);
        QVERIFY(w.site.requests.contains(QStringLiteral("POST /account/signin")));
        if (signedIn && !captcha)
            QCOMPARE(evaluate(w.area(), QStringLiteral("location.pathname")).toString(),
                     QStringLiteral("/account/drafts"));
        QVERIFY(noMessages.questions.isEmpty());
        if (signedIn) {
            // Signing out ends the session the drafts command goes by, at once.
            w.act("signOutAction")->trigger();
            QVERIFY(!w.area().SignedIn());
            WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
            runFor(300);
            QVERIFY(!w.area().SignedIn());
        }
    }

    // "Entwürfe hochladen" over the stand-in of today's site: what reaches it, what the user
    // is told, what stays on disk and what is recorded, row by row.
    void uploadDrafts_data()
    {
        QTest::addColumn<QByteArray>("failingPath");
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<int>("draftsBefore"); // of the marked logs, the first ones
        QTest::addColumn<QString>("told");     // how the message begins
        QTest::addColumn<bool>("uploaded");
        const QByteArray list = "/api/proxy/web/v1/LogDrafts";
        const QByteArray upload = "/api/proxy/web/v1/LogDrafts/upload";
        const QString failed = QStringLiteral("Die Entwürfe wurden nicht hochgeladen: ");
        QTest::newRow("the evening goes up") << QByteArray() << QByteArray() << 0
                                             << "{new} Entwürfe auf geocaching.com angelegt.\r" << true;
        QTest::newRow("two are drafts already")
            << QByteArray() << QByteArray() << 2
            << "{new} Entwürfe auf geocaching.com angelegt. 2 Logs ausgelassen: schon auf der Website.\r" << true;
        QTest::newRow("the list answers 500") << list << QByteArray("500 Internal Server Error") << 0
                                              << failed + "Die Website hat mit dem Fehler 500 geantwortet.\r"
                                              << false;
        QTest::newRow("the upload answers 500") << upload << QByteArray("500 Internal Server Error") << 0
                                                << failed + "Die Website hat mit dem Fehler 500 geantwortet.\r"
                                                << false;
        QTest::newRow("the list sends to the sign-in page")
            << list << QByteArray("redirect") << 0 << failed + "Du bist auf der Website nicht eingeloggt.\r" << false;
        QTest::newRow("the upload never answers")
            << upload << QByteArray("never") << 0
            << failed + "Die Website hat nicht innerhalb von 2 Sekunden geantwortet.\r" << false;
    }
    void uploadDrafts()
    {
        QFETCH(QByteArray, failingPath);
        QFETCH(QByteArray, failure);
        QFETCH(int, draftsBefore);
        QFETCH(QString, told);
        QFETCH(bool, uploaded);
        ForgetExports();
        SiteWindow w(QString(), [](SiteWindow &w) { w.site.todaysSite = true; });
        import(w);
        QAction *command = w.act("uploadDraftsAction");
        QVERIFY(!command->isEnabled()); // not signed in yet
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        WAIT_VERIFY(command->isEnabled(), Patience);

        const QStringList marked = markedLogs(*w.window->List());
        QVERIFY(marked.size() > draftsBefore + 1);
        for (int i = 0; i < draftsBefore; ++i) {
            const QStringList log = marked[i].split(u' ');
            w.site.AddDraft(log[0], log[1].toInt(), log[2]);
        }
        if (!failingPath.isEmpty())
            w.site.failures.insert(failingPath, failure);
        w.area().Drafts()->SetTimeout(2000);
        const QString file = w.exportFolder.filePath(QStringLiteral("GCUpload_2016_09_25.txt"));
        WriteTestFile(file, "ein Export von gestern"); // kept: the new file gets a number
        const QString written = w.exportFolder.filePath(QStringLiteral("GCUpload_2016_09_25_2.txt"));

        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        command->trigger();
        QVERIFY(!command->isEnabled()); // no second upload while one is under way
        WAIT_COMPARE(script.questions.size(), 1, Patience);
        const int made = int(marked.size()) - draftsBefore;
        told.replace(QStringLiteral("{new}"), QString::number(made));
        const QString text = script.questions[0].text;
        QVERIFY2(text.startsWith(told), qPrintable(text));
        QCOMPARE(script.questions[0].kind, uploaded ? UserDialogs::Kind::Information : UserDialogs::Kind::Error);
        QVERIFY2(text.contains(QStringLiteral("Die Upload-Datei liegt unter \"%1\".").arg(written)), qPrintable(text));
        QCOMPARE(ContentOf(file), QByteArray("ein Export von gestern"));
        // A line per log; UTF-16 where the fixture's Polish letters are among them.
        const QByteArray bytes = ContentOf(written);
        const QString lines =
            bytes.startsWith("\xff\xfe")
                ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                : QString::fromLatin1(bytes);
        QCOMPARE(lines.count(QRegularExpression(QStringLiteral("(^|\r\n)GC[0-9A-Z]+,2016-09-25T"))), made);

        QCOMPARE(w.site.DraftLogs(), uploaded ? marked : marked.mid(0, draftsBefore));
        // Recorded as uploaded: what went up now, not what was a draft before.
        const ExportedVisits record = UploadRecord().Read(nullptr);
        const FieldNotesList &list = *w.window->List();
        int recorded = 0;
        for (int row = 0; row < list.Count(); ++row) {
            const ExportedVisit visit = record.value(VisitKeyOf(list.Entry(row)));
            if (!visit.uploaded.isValid())
                continue;
            ++recorded;
            QVERIFY(list.IsTicked(row));
            QCOMPARE(list.index(row, FieldNotesList::ColExported).data().toString(),
                     QStringLiteral("hochgeladen ") + TodayOfExports());
        }
        QCOMPARE(recorded, uploaded ? made : 0);
        QVERIFY(command->isEnabled());
    }

    // A record that cannot be used is no reason to keep the drafts back: they go up, and the
    // user is told that the record could not be read and did not take them.
    void aRecordOutOfUseIsTold()
    {
        ForgetExports();
        // A folder where the record belongs.
        QVERIFY(QDir().mkpath(UploadRecord::DefaultPath()));
        const auto cleanUp = qScopeGuard([] { QDir(UploadRecord::DefaultPath()).removeRecursively(); });
        SiteWindow w(QString(), [](SiteWindow &w) { w.site.todaysSite = true; });
        import(w);
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        QAction *command = w.act("uploadDraftsAction");
        WAIT_VERIFY(command->isEnabled(), Patience);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        script.Answer(QMessageBox::Ok);
        command->trigger();
        WAIT_COMPARE(script.questions.size(), 2, Patience);
        QCOMPARE(w.site.DraftLogs(), markedLogs(*w.window->List()));
        QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Information);
        QVERIFY2(script.questions[0].text.contains(QStringLiteral("\rDer Exportvermerk lässt sich nicht lesen: ")),
                 qPrintable(script.questions[0].text));
        QCOMPARE(script.questions[1].kind, UserDialogs::Kind::Warning);
        QVERIFY(script.questions[1].text.startsWith(QStringLiteral("Das Hochladen wurde nicht vermerkt: ")));
    }

    // The drafts list answers late, after a preview has been shown: its answer is for a page
    // left since, and the label keeps what the preview's test said; the session it shows
    // opens the drafts command all the same.
    void aLateSessionAnswerIsNotTaken()
    {
        SiteWindow w(QString(), [](SiteWindow &w) {
            w.site.todaysSite = true;
            w.site.delays.insert("/api/proxy/web/v1/LogDrafts", 1500);
        });
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        WAIT_VERIFY(w.site.requests.contains(QStringLiteral("GET /api/proxy/web/v1/LogDrafts?skip=0&take=50")), Patience);
        import(w); // selects the first entry: its preview
        WAIT_COMPARE(w.label()->text(), NotSignedInText, Patience);
        WAIT_VERIFY(w.area().SignedIn(), Patience);
        runFor(300);
        QCOMPARE(w.label()->text(), NotSignedInText);
        QVERIFY(w.act("uploadDraftsAction")->isEnabled());
    }

    // The upload page is gone from today's site: the button says where the drafts go now.
    void uploadPageGoneSaysWhereDraftsGo()
    {
        SiteWindow w(QString(), [](SiteWindow &w) { w.site.todaysSite = true; });
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        w.act("signInAction")->trigger();
        WAIT_VERIFY(w.get<QToolButton>("uploadPageButton")->isEnabled(), Patience);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        w.get<QToolButton>("uploadPageButton")->click();
        WAIT_COMPARE(script.questions.size(), 1, Patience);
        QCOMPARE(script.questions[0].text, UploadPageGoneMessage());
        QCOMPARE(script.questions[0].kind, UserDialogs::Kind::Information);
    }

    void signInPageWithoutTheForm()
    {
        SiteWindow w;
        w.site.signInPageHasForm = false;
        WAIT_VERIFY(w.act("signInAction")->isEnabled(), Patience);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        w.act("signInAction")->trigger();
        WAIT_COMPARE(script.questions.size(), 1, Patience);
        QCOMPARE(script.questions[0].text, QStringLiteral("Die Seite enthält kein Formular \"aspnetForm\"."));
        QCOMPARE(w.area().Step(), int(BrowserSteps::StepIdle));
        QVERIFY(w.get<QToolButton>("previewButton")->isEnabled());
    }
};

QTEST_MAIN(TestSiteFlows)
#include "tst_siteflows.moc"
