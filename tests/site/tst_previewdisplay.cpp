// The preview in the real browser: a log's own HTML shows, but nothing in it runs or
// reaches beyond the application folder's pictures and style sheet.

#include "records/fieldnoteslist.h"
#include "settings/keyring.h"
#include "settings/passwordkeeper.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "standinsite.h"
#include "testfiles.h"
#include "webtesting.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Shows log previews in a real WebArea pointed at a StandInSite, and checks that a note's HTML
// renders while scripts, handlers, refreshes, frames and loads from outside the application folder
// have no effect. initTestCase builds one SettingsStore, PasswordKeeper and WebArea that all slots
// share. It also routes http and https through QDesktopServices to OutsideBrowser, so link clicks
// are recorded. The slots depend on running in order, since the cache-folder check looks for the
// tmp.html left by earlier previews. App is the build folder the area is given for its pictures
// and style sheet.
const QString App = QStringLiteral(WENDRIX_BINARY_DIR);
// Milliseconds allowed for page loads and link handling in the real engine.
constexpr int Patience = 30000;

// Records what would have been opened in the user's own browser.
class OutsideBrowser final : public QObject
{
    Q_OBJECT

public:
    // URLs handed over by QDesktopServices, in arrival order.
    QList<QUrl> opened;

public slots:
    // This has to be a slot, because setUrlHandler calls it by the name "open".
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestPreviewDisplay : public QObject
{
    Q_OBJECT

private:
    StandInSite m_site;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<PasswordKeeper> m_password;
    std::unique_ptr<WebArea> m_area;
    OutsideBrowser m_outside;

    // True once the area has fully loaded the named file and it has at least one image, polling a
    // script for up to Patience ms. A page without pictures therefore never counts as shown.
    bool showsPage(const QString &fileName)
    {
        return waitUntil(
            [&] {
                return evaluate(*m_area,
                                QStringLiteral("location.href.endsWith('/%1') && document.readyState === "
                                               "'complete' && document.images.length > 0")
                                    .arg(fileName))
                    .toBool();
            },
            Patience);
    }

private slots:
    void initTestCase()
    {
        WebArea::SetBrowserFactory({});
        m_settings =
            std::make_unique<SettingsStore>(QStringLiteral("/nirgends/Dokumente"), SettingsLocation{});
        m_settings->Load();
        // With the site URL on the StandInSite, any request the preview makes there shows up in
        // Saw.
        m_settings->SetText(Setting::SiteURL, m_site.Url());
        m_settings->SetText(Setting::ShortLinkURL, QStringLiteral("https://coord.info/"));
        // The nickname comes back upper-cased as the page title, which the first preview checks.
        m_settings->SetText(Setting::Nickname, QStringLiteral("Kirrow"));
        m_password = std::make_unique<PasswordKeeper>(*m_settings, nullptr);
        m_area = std::make_unique<WebArea>(*m_settings, *m_password, App);
        m_area->resize(900, 500);
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
        // Sends link opening to m_outside's open slot, looked up by name.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_outside, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_outside, "open");
    }
    void cleanupTestCase()
    {
        // Handlers are unset before the members go, so QDesktopServices keeps no pointer to
        // m_outside.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        m_area.reset();
    }

    void noteHtmlShowsButNothingRunsOrReachesOut()
    {
        // A picture beside the page: it would show if the page could reach its neighbours.
        QDir().mkpath(WebArea::PreviewFolder());
        // nachbar.gif sits next to tmp.html, so the note's relative img would find it if relative
        // loads were allowed.
        const QString neighbour = WebArea::PreviewFolder() + QStringLiteral("/nachbar.gif");
        // Removed first because QFile::copy fails when the target already exists.
        QFile::remove(neighbour);
        QVERIFY(QFile::copy(App + QStringLiteral("/Smilies/icon_attended.gif"), neighbour));
        const QString home = QDir::homePath() + QStringLiteral("/.bashrc");

        FieldNote entry = DeviceEntry("GC1A2B3", "2016-12-05", "10:15", "Found it", true);
        // Each part of the note probes one rule: a script, an onerror handler, a relative picture,
        // a picture on the site, a frame onto a home-folder file, a meta refresh to the site, and
        // a BBCode link that must become a real link.
        entry.setNotes(QStringLiteral("<em>Schöne</em> Dose [:)]\r\n"
                                      "<script>document.body.setAttribute('data-ran', '1')</script>"
                                      "<img id=\"x\" src=\"nix\" onerror=\"document.title='lief'\">"
                                      "<img id=\"nachbar\" src=\"nachbar.gif\">"
                                      "<img id=\"fern\" src=\"%1spy.gif\">"
                                      "<iframe id=\"rahmen\" src=\"file://%2\"></iframe>"
                                      "<meta http-equiv=\"refresh\" content=\"0; url=%1weg\">"
                                      "[url=https://coord.info/GC1A2B3]Dose[/url]")
                           .arg(m_site.Url(), home));
        FieldNotesList list;
        list.Append(entry);
        list.CorrectAllTimes();
        m_area->ShowPreview(list, 0, {QStringLiteral("{Individuell}"), QStringLiteral("{Individuell}")});
        QVERIFY(showsPage(QStringLiteral("tmp.html")));
        runFor(300); // time for anything that would still load or run

        // The title is still the upper-cased nickname, so the onerror handler never set it.
        QCOMPARE(evaluate(*m_area, QStringLiteral("document.title")).toString(), QStringLiteral("KIRROW"));
        QVERIFY(!evaluate(*m_area, QStringLiteral("document.body.hasAttribute('data-ran')")).toBool());
        // Harmless markup such as em still renders inside the .ausgabe output.
        QVERIFY(evaluate(*m_area, QStringLiteral("document.querySelector('.ausgabe em') !== null")).toBool());
        // The application folder's pictures and style sheet still resolve.
        QVERIFY(evaluate(*m_area, QStringLiteral("document.images[0].naturalWidth > 0")).toBool());
        // The application folder's style sheet applies, making .linkgc bold (700).
        QCOMPARE(evaluate(*m_area,
                          QStringLiteral("getComputedStyle(document.querySelector('.linkgc')).fontWeight"))
                     .toString(),
                 QStringLiteral("700"));
        // Neither the neighbour picture nor the one on the site loaded, so both widths are 0.
        QCOMPARE(evaluate(*m_area, QStringLiteral("document.getElementById('nachbar').naturalWidth")).toInt(),
                 0);
        QCOMPARE(evaluate(*m_area, QStringLiteral("document.getElementById('fern').naturalWidth")).toInt(),
                 0);
        // The site never received requests for the picture or for the refresh target.
        QVERIFY(!m_site.Saw(QStringLiteral("/spy.gif")));
        QVERIFY(!m_site.Saw(QStringLiteral("/weg")));
        // The meta refresh did not move the page.
        QVERIFY(evaluate(*m_area, QStringLiteral("location.href.endsWith('/tmp.html')")).toBool());
        // The frame never loads the user's file.
        QVERIFY(evaluate(*m_area,
                         QStringLiteral("(function () { try { var d = "
                                        "document.getElementById('rahmen').contentDocument;"
                                        " return !d || d.body === null || d.body.innerText.length === 0; }"
                                        " catch (e) { return true; } })()"))
                    .toBool());

        // A link of the log opens in the user's own browser; the preview stays.
        evaluate(*m_area, QStringLiteral("document.querySelector('.ausgabe a').click()"));
        // Clicking the first link in the output hands its URL to QDesktopServices exactly once.
        WAIT_COMPARE(m_outside.opened.size(), 1, Patience);
        QCOMPARE(m_outside.opened[0], QUrl(QStringLiteral("https://coord.info/GC1A2B3")));
        QVERIFY(evaluate(*m_area, QStringLiteral("location.href.endsWith('/tmp.html')")).toBool());
    }

    // A note that would reload its page (or move it on) cannot: the preview loads once, and
    // with it the signed-in test runs once.
    void previewStaysWhereTheProgramSentIt()
    {
        m_area->Start();
        FieldNote entry = DeviceEntry("GC1A2B3", "2016-12-05", "10:15", "Found it", true);
        entry.setNotes(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0\">Dose"));
        FieldNotesList list;
        list.Append(entry);
        list.CorrectAllTimes();
        int loads = 0;
        // Counts DocumentComplete from the current browser; any refresh that got through would add
        // a load.
        const QMetaObject::Connection counting =
            connect(m_area->CurrentBrowser(), &Browser::DocumentComplete, this, [&loads] { ++loads; });
        m_area->ShowPreview(list, 0, {QStringLiteral("{Individuell}"), QStringLiteral("{Individuell}")});
        QVERIFY(showsPage(QStringLiteral("tmp.html")));
        // Two seconds is long enough for a zero-delay refresh to fire more than once.
        runFor(2000);
        // Disconnected before loads goes out of scope, since the lambda holds it by reference.
        disconnect(counting);
        QCOMPARE(loads, 1);
    }

    void previewIsWrittenToTheUsersCacheFolder()
    {
        QVERIFY(QFile::exists(WebArea::PreviewFolder() + QStringLiteral("/tmp.html")));
        // XDG_CACHE_HOME must be set for this run; the preview folder lies below it, and the build
        // folder never gets a tmp.html.
        QVERIFY(WebArea::PreviewFolder().startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + u'/'));
        QVERIFY(!QFile::exists(App + QStringLiteral("/tmp.html")));
    }

    void emptyListPage()
    {
        m_area->ShowEmptyListPage();
        // showsPage already requires an image; the next check makes sure it really loaded from the
        // application folder.
        QVERIFY(showsPage(QStringLiteral("test.html")));
        QVERIFY(evaluate(*m_area, QStringLiteral("document.images[0].naturalWidth > 0")).toBool());
    }
};

// QTEST_MAIN creates a QApplication, which the widget and the browser engine need.
QTEST_MAIN(TestPreviewDisplay)
#include "tst_previewdisplay.moc"
