#pragma once

#include "records/composition.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Browser;
class BrowserSteps;
class DraftsClient;
class QLabel;
class FieldNotesList;
class PasswordKeeper;
class SettingsStore;

// The web area of the main window: the embedded browser with the log preview and the
// site, signing in and out, and the upload page. The browser engine starts only when
// Start() is called (the window does so after its first paint) or a page is to be shown.
class WebArea final : public QWidget
{
    Q_OBJECT

public:
    using BrowserFactory = std::function<Browser *(QWidget *viewParent)>;
    // Window tests that are not about the site use a light stand-in of the browser.
    static void SetBrowserFactory(BrowserFactory factory);

    WebArea(SettingsStore &settings, PasswordKeeper &password, const QString &applicationFolder,
            QWidget *parent = nullptr);
    ~WebArea() override;

    // Where the preview page is written: the user's cache folder, never the application's.
    static QString PreviewFolder();

    // What the upload preparation reads from the window.
    void SetUploadInputs(std::function<QString()> lastUploadFile, std::function<bool()> ignoreLogs);

    // Creates the browser and loads the site's start page; once. False when there is no
    // browser: started as root with Chromium's sandbox on, the web area only says why.
    bool Start();
    // Start's work in turns of the event loop, so that a window shown a moment ago answers
    // keys while the browser engine starts. A command that needs the browser sooner starts
    // it at once.
    void StartInTurns();
    bool Started() const { return m_browser != nullptr; }
    Browser *CurrentBrowser() const { return m_browser; }
    int Step() const;
    // Whether the site's last own page, or its drafts list, showed a session. A preview or
    // another host's page does not change it; signing out ends it.
    bool SignedIn() const { return m_signedIn; }
    // Reads and sends the site's drafts with the browser's session; null before Start().
    DraftsClient *Drafts() const { return m_drafts; }

    // Writes the preview of entry index and shows it; tells the user when it cannot.
    void ShowPreview(const FieldNotesList &list, int index, const TemplateTexts &templates);
    void ShowEmptyListPage();

    void signIn();
    void signOut();
    // The site button: a fresh sign-in.
    void SignInAfresh();
    void openUploadPage();

    // Opened in the user's own browser.
    void OpenUploadPageOutside() const;
    void OpenShortLinkOutside(const QString &code) const;
    void OpenMakerOutside() const;

signals:
    void loginEnabled(bool enabled);
    void logoutEnabled(bool enabled);
    void htmlEnabled(bool enabled);
    void signedInTested(bool signedIn);
    void signedInChanged(bool signedIn);
    // Guidance for the status bar, with the path to show.
    void guidance(const QString &text, const QString &path);
    // The preview page has been written and is on its way.
    void previewShown();

private:
    void PrepareUploadPage();
    // The page's own test said signedIn; on the site's pages the drafts list has the last word.
    void PageTested(bool signedIn, const QUrl &page);
    void SetSignedIn(bool signedIn);
    void Navigate(const QUrl &url);
    bool CreateBrowser();

    SettingsStore &m_settings;
    PasswordKeeper &m_password;
    QString m_applicationFolder;
    Browser *m_browser = nullptr;
    BrowserSteps *m_steps = nullptr;
    DraftsClient *m_drafts = nullptr;
    QString m_site;
    bool m_signedIn = false;
    int m_pageTests = 0; // a late answer of the drafts list is for a page left since
    int m_signOuts = 0;  // and one from before the last sign-out is of a session ended
    bool m_stepsStarted = false;
    QLabel *m_refusal = nullptr;
    std::function<QString()> m_lastUploadFile;
    std::function<bool()> m_ignoreLogs;
};
