#pragma once

#include "site/logdrafts.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QHttpMultiPart;

// The site's drafts, read and sent the way a signed-in web client of today's site does:
// with the session's cookies, to the site's own address only, over https (or on this
// machine), never following a redirect, each request within its time. Read from other
// clients, not from a published interface: what the site changes, changes here.
//   POST <site>/api/proxy/web/v1/LogDrafts/upload   multipart/form-data, part "file-0"
class DraftsClient final : public QObject
{
    Q_OBJECT

public:
    // The "Cookie" header for a request to an address; empty when there is no session.
    using CookieHeader = std::function<QByteArray(const QUrl &)>;

    DraftsClient(const QString &site, CookieHeader cookies, QObject *parent = nullptr);
    ~DraftsClient() override;

    // 30 s unless a test wants less.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }
    int Timeout() const { return m_timeout; }

    struct DraftsList
    {
        std::vector<SiteDraft> drafts;
        int total = 0;
        // German; when set, nothing else is valid.
        QString error;
        bool signedOut = false; // the error is that there is no session
    };
    // Every page of the drafts list.
    void ReadDrafts(std::function<void(const DraftsList &)> done);
    // Whether the drafts list answers this session.
    void TestSession(std::function<void(bool signedIn)> done);
    // Sends file as the site's drafts form does; done gets the German error, empty on success.
    void Upload(const QByteArray &file, const QString &fileName, std::function<void(const QString &)> done);
    // Stops what is under way; its done is not called.
    void Abort();

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QString error; // no answer at all, in German
        bool noSession = false; // not even asked: there is no session to ask with
    };
    using Answered = std::function<void(const Answer &)>;
    void Send(const QUrl &url, QHttpMultiPart *upload, Answered answered);
    void ReadPage(int skip, std::shared_ptr<DraftsList> list, std::function<void(const DraftsList &)> done);
    // The German message for an answer that is not the one hoped for; signedOut is set when
    // it says there is no session.
    static QString Refusal(const Answer &answer, bool *signedOut);

    QString m_site;
    CookieHeader m_cookies;
    QNetworkAccessManager *m_network;
    QList<QPointer<QNetworkReply>> m_replies;
    int m_timeout = 30000;
};

// The German error when the site cannot be reached with a session: not over https, say.
QString SessionRefusal(const QUrl &site);
