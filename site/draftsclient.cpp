/*
 * DraftsClient reads and sends the site's drafts over its own QNetworkAccessManager. ReadDrafts,
 * TestSession and Upload all go through Send, which refuses addresses without a host or encryption
 * and requests without cookies, sends only the caller's cookie header, and hands each outcome to a
 * callback as an Answer. Refusal turns an Answer into a German message and a signed-out flag.
 * m_replies holds the replies in flight, so Abort and the destructor can cancel them without any
 * callback running. ReadPage chains itself from each page's answer until the whole list is read or
 * an error ends it.
 */
#include "site/draftsclient.h"

#include "site/siteaddresses.h"
#include "support/transport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

// Far beyond any list page or upload answer: more is none of the site's.
constexpr qsizetype MaxAnswerBytes = 16 * 1024 * 1024;
// 10,000 drafts; the site keeps far fewer.
constexpr int MaxPages = 200;

QString notSignedInMessage()
{
    return QStringLiteral("Du bist auf der Website nicht eingeloggt.");
}

} // namespace

QString SessionRefusal(const QUrl &site)
{
    // An address without a host, such as a bare word parsed as a relative URL, cannot carry a
    // session, so it is refused before the encryption test.
    if (site.host().isEmpty())
        return QStringLiteral("Die Adresse der Website \"%1\" ist keine Web-Adresse.").arg(site.toDisplayString());
    if (!IsEncryptedOrLocal(site))
        return QStringLiteral("Die Website \"%1\" ist nicht über https eingestellt; die Anmeldung wird nur "
                              "verschlüsselt gesendet.")
            .arg(ShownHost(site));
    return QString();
}

DraftsClient::DraftsClient(const QString &site, CookieHeader cookies, QObject *parent)
    : QObject(parent), m_site(site), m_cookies(std::move(cookies)), m_network(new QNetworkAccessManager(this))
{
}

DraftsClient::~DraftsClient()
{
    Abort();
}

void DraftsClient::Abort()
{
    // The list is swapped out first, so replies removing themselves from m_replies cannot change
    // what is being iterated; pointers to replies already gone are skipped.
    const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply) {
            // Disconnecting before abort keeps the finished handler from running, which is how an
            // aborted call never reaches its callback.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void DraftsClient::Send(const QUrl &url, QHttpMultiPart *upload, Answered answered)
{
    // upload is deleted here because no reply exists yet to own it; the zero timer is tied to this
    // object, so the answer is dropped if the client is destroyed first.
    const auto fail = [&](const QString &error, bool noSession) {
        delete upload;
        // Never from inside the call: the caller expects its answer later.
        QTimer::singleShot(0, this, [answered, error, noSession] { answered({0, {}, error, noSession}); });
    };
    if (const QString refusal = SessionRefusal(url); !refusal.isEmpty())
        return fail(refusal, false);
    // A missing cookie source counts as an empty header: the Answer is marked noSession and no
    // request is sent.
    const QByteArray cookies = m_cookies ? m_cookies(url) : QByteArray();
    if (cookies.isEmpty())
        return fail(notSignedInMessage(), true);
    QNetworkRequest request(url);
    // Redirects are not followed, so the site's redirect of a sessionless client to its sign-in
    // page arrives as a 3xx status, which Refusal reads as signed out; cookies come only from the
    // header below, never from the manager's jar, and nothing is cached.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cookie", cookies);
    request.setRawHeader("X-Requested-With", "XMLHttpRequest");
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = upload ? m_network->post(request, upload) : m_network->get(request);
    // From here the multipart body belongs to the reply and is freed with it.
    if (upload)
        upload->setParent(reply);
    m_replies.append(reply);

    // Shared pointers let the readyRead, timeout and finished handlers, which outlive this call,
    // share the body and flags.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    auto timedOut = std::make_shared<bool>(false);
    // Parented to the reply, the deadline timer is deleted with it; its abort makes finished run
    // with timedOut set.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(m_timeout);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, tooLarge] {
        *body += reply->read(MaxAnswerBytes + 1 - body->size());
        if (body->size() > MaxAnswerBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge, timedOut, answered, url] {
        m_replies.removeAll(reply);
        reply->deleteLater();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Bytes still buffered when the reply ends are collected here, under the same cap.
        if (!*tooLarge && reply->bytesAvailable() > 0)
            *body += reply->read(MaxAnswerBytes + 1 - body->size());
        answer.body = *body;
        // The timeout is tested first because its abort also leaves the reply in error; with the
        // default 30000 ms the message says 30 seconds.
        if (*timedOut) {
            answer.error = QStringLiteral("Die Website hat nicht innerhalb von %1 Sekunden geantwortet.")
                               .arg(m_timeout / 1000.0, 0, 'g', 3);
        } else if (*tooLarge || answer.body.size() > MaxAnswerBytes) {
            answer.error = QStringLiteral("Die Antwort der Website ist zu groß.");
        } else if (answer.status == 0) {
            switch (reply->error()) {
            case QNetworkReply::SslHandshakeFailedError:
            case QNetworkReply::UnknownNetworkError:
                answer.error = QStringLiteral("Die verschlüsselte Verbindung zu \"%1\" ließ sich nicht aufbauen.")
                                   .arg(ShownHost(url));
                break;
            default:
                answer.error = QStringLiteral("Die Website \"%1\" ist nicht erreichbar. Bitte die "
                                              "Internetverbindung und die Adresse prüfen.")
                                   .arg(ShownHost(url));
                break;
            }
        }
        // answered runs for every reply that finishes, whatever its outcome; only Abort keeps it
        // from running.
        answered(answer);
    });
}

// Checks run in order: a transport error, then a redirect, 401 or 403 (all read as no session),
// then any status outside 200 to 299. For example, 302 gives the not-signed-in message with
// signedOut true, and 500 gives "Fehler 500".
QString DraftsClient::Refusal(const Answer &answer, bool *signedOut)
{
    if (signedOut)
        *signedOut = answer.noSession;
    if (!answer.error.isEmpty())
        return answer.error;
    // The site sends a client without a session to its sign-in page.
    if ((answer.status >= 300 && answer.status < 400) || answer.status == 401 || answer.status == 403) {
        if (signedOut)
            *signedOut = true;
        return notSignedInMessage();
    }
    if (answer.status < 200 || answer.status >= 300)
        return QStringLiteral("Die Website hat mit dem Fehler %1 geantwortet.").arg(answer.status);
    return QString();
}

void DraftsClient::ReadDrafts(std::function<void(const DraftsList &)> done)
{
    ReadPage(0, std::make_shared<DraftsList>(), std::move(done));
}

void DraftsClient::ReadPage(int skip, std::shared_ptr<DraftsList> list, std::function<void(const DraftsList &)> done)
{
    // Each page's answer either appends its drafts and asks for the next skip, or ends the chain
    // and calls done once with the whole list.
    Send(DraftsListUrl(m_site, skip), nullptr, [this, skip, list, done](const Answer &answer) {
        list->error = Refusal(answer, &list->signedOut);
        if (list->error.isEmpty()) {
            DraftsPage page = ParseDraftsPage(answer.body);
            list->error = page.error;
            list->total = page.total;
            std::move(page.drafts.begin(), page.drafts.end(), std::back_inserter(list->drafts));
            const int next = skip + DraftsPerPage;
            // page.items decides rather than the drafts kept, since entries left out still filled
            // the page; an empty page ends the reading even when total promises more. With total
            // 120, skips 0, 50 and 100 are read, and next = 150 stops.
            if (list->error.isEmpty() && page.items > 0 && next < page.total) {
                // At skip 9950 the next skip is 10000, and 10000 / 50 = 200 is not below MaxPages,
                // so reading stops with an error naming 10000 drafts.
                if (next / DraftsPerPage < MaxPages)
                    return ReadPage(next, list, done);
                list->error = QStringLiteral("Die Website nennt %1 Entwürfe; mehr als %2 liest Wendrix nicht.")
                                  .arg(page.total)
                                  .arg(MaxPages * DraftsPerPage);
            }
        }
        // Any error discards the drafts gathered so far, keeping the rule that an error leaves
        // nothing else valid.
        if (!list->error.isEmpty())
            list->drafts.clear();
        done(*list);
    });
}

void DraftsClient::TestSession(std::function<void(bool)> done)
{
    Send(DraftsListUrl(m_site, 0), nullptr, [done](const Answer &answer) {
        // A 2xx answer that is not a drafts list, such as an HTML page, still counts as not signed
        // in.
        done(Refusal(answer, nullptr).isEmpty() && ParseDraftsPage(answer.body).error.isEmpty());
    });
}

void DraftsClient::Upload(const QByteArray &file, const QString &fileName, std::function<void(const QString &)> done)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The name as the site's own form sends it; only the file's own name, quoted safely.
    QString shown = fileName;
    // Quotes, backslashes and line breaks are removed so the name cannot close the quoted filename
    // or end the header; a"b.txt is sent as ab.txt.
    shown.remove(u'"').remove(u'\\').remove(u'\r').remove(u'\n');
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file-0\"; filename=\"%1\"").arg(shown).toUtf8());
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    part.setBody(file);
    form->append(part);
    Send(DraftsUploadUrl(m_site), form, [done](const Answer &answer) {
        QString error = Refusal(answer, nullptr);
        // A success status with an empty or whitespace-only body is not taken as a confirmed
        // upload.
        if (error.isEmpty() && answer.body.trimmed().isEmpty())
            error = QStringLiteral("Die Website hat das Hochladen nicht bestätigt (ihre Antwort war leer).");
        done(error);
    });
}
