#pragma once

// A stand-in for the geocaching web site on a loopback address: the start page, the
// sign-in page with its form, a sign-in answer that sets a session cookie for the right
// name and password, pages that show the signed-in marker only to that session, the
// sign-out address, the upload page, which holds a frame, and a page of links to other
// programs ("/links"). Switched to today's site, "/Login/" leads to "/account/signin" with
// its token form, the session cookie is "gspkauth", no page has the marker, the upload page
// is gone, and the drafts list and the drafts upload answer as the site's web client gets
// them; like the site, it makes a draft of every line of every upload. Switches make it
// misbehave the ways a real site or a network can; a second one on another address plays
// a foreign host that wants the password.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

class StandInSite final : public QObject
{
public:
    explicit StandInSite(const QHostAddress &address = QHostAddress::LocalHost)
    {
        if (!m_server.listen(address, 0))
            qFatal("the stand-in site cannot listen on %s", qPrintable(address.toString()));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        });
        // It never outlives a test that forgot it.
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, &m_server, &QTcpServer::close);
        m_deadline.start(120000);
    }

    QString Url() const
    {
        return QStringLiteral("http://%1:%2/")
            .arg(m_server.serverAddress().toString())
            .arg(m_server.serverPort());
    }
    // "127.0.0.1:PORT", as a page's host is named to the user.
    QString HostAndPort() const
    {
        return QStringLiteral("%1:%2").arg(m_server.serverAddress().toString()).arg(m_server.serverPort());
    }
    quint16 Port() const { return m_server.serverPort(); }

    QString user = QStringLiteral("Kirrow");
    QString password = QStringLiteral("geheim \"&' <Test>");
    bool signInPageHasForm = true;
    bool signInPageHasFrame = false;
    bool startPageAddsFrames = false; // for as long as it is shown, like advertising does
    QString signInRedirect;           // "/Login/" sends the browser there instead
    bool reportsFields = false;       // its pages send the password field's value back
    QHash<QByteArray, int> delays;    // path -> milliseconds before the answer
    QStringList requests;             // "METHOD target" in the order they came

    // Today's site.
    bool todaysSite = false;
    bool captcha = false; // its sign-in form asks the user to prove being human
    // path -> the status line it answers with instead ("500 Internal Server Error"), or
    // "redirect" for the sign-in page, as to a client without a session
    QHash<QByteArray, QByteArray> failures;
    struct Draft
    {
        QString reference;
        QString code;
        int logTypeId = 0;
        QString loggedUtc; // "2024-06-16T03:40:00"
        QString text;
    };
    QList<Draft> drafts;
    QList<QByteArray> uploads;        // the files it was sent, as they came
    QList<QByteArray> apiCookies;     // the Cookie header of every call of its interface

    // A session as a sign-in on today's form opens it: the "Cookie" header that carries it.
    QByteArray OpenSession()
    {
        m_session = QUuid::createUuid().toByteArray(QUuid::Id128);
        return "gspkauth=" + m_session;
    }
    // Drafts of the same visits for the evening the site had before.
    void AddDraft(const QString &code, int logTypeId, const QString &loggedUtc)
    {
        drafts << Draft{QStringLiteral("LD%1").arg(++m_nextDraft), code, logTypeId, loggedUtc, QString()};
    }

    // The drafts as "code type moment", sorted: "GC1A2B3 2 2016-09-25T10:15:00".
    QStringList DraftLogs() const
    {
        QStringList logs;
        for (const Draft &d : drafts)
            logs << QStringLiteral("%1 %2 %3").arg(d.code).arg(d.logTypeId).arg(d.loggedUtc);
        logs.sort();
        return logs;
    }

    // The site's number of a log type as the upload file names it, in any letter case; 0 for none.
    static int TypeIdOf(const QString &type)
    {
        static const QHash<QString, int> ids = {{"found it", 2},        {"didn't find it", 3}, {"write note", 4},
                                                {"will attend", 9},     {"attended", 10},
                                                {"webcam photo taken", 11}, {"needs maintenance", 45},
                                                {"owner maintenance", 46}};
        return ids.value(type.toLower(), 0);
    }

    bool Saw(const QString &target) const { return requests.contains(QStringLiteral("GET ") + target); }
    // Whether text reached this server in any address or form it was sent.
    bool Heard(const QString &text) const
    {
        for (const QByteArray &sent : m_sent) {
            QByteArray plain = sent;
            plain.replace('+', ' ');
            if (QUrl::fromPercentEncoding(plain).contains(text) || QString::fromUtf8(sent).contains(text))
                return true;
        }
        return false;
    }

private:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray cookie;
        QByteArray contentType;
        QByteArray requestedWith;
        QByteArray body;
    };

    void Serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            if (name == "cookie")
                request.cookie = value;
            if (name == "content-type")
                request.contentType = value;
            if (name == "x-requested-with")
                request.requestedWith = value;
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        requests << QString::fromLatin1(request.method + " " + request.target);
        m_sent << request.target << request.body;
        const QByteArray path = request.target.left(
            request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
        const QByteArray response = Answer(path, request);
        if (failures.value(path) == "never")
            return; // the connection stays open, the answer never comes
        QTimer::singleShot(delays.value(path, 0), socket, [socket, response] {
            socket->write(response);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    bool SignedIn(const Request &request) const
    {
        const QByteArray name = todaysSite ? "gspkauth=" : "session=";
        return !m_session.isEmpty() && request.cookie.contains(QByteArray(name + m_session));
    }

    static QHash<QString, QString> FormOf(const QByteArray &body)
    {
        QHash<QString, QString> form;
        for (QByteArray pair : body.split('&')) {
            pair.replace('+', ' ');
            const qsizetype equals = pair.indexOf('=');
            form.insert(QUrl::fromPercentEncoding(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1)));
        }
        return form;
    }

    static QByteArray Redirect(const QByteArray &to)
    {
        return Response("302 Found", "Location: " + to + "\r\n", QByteArray());
    }

    static QByteArray Json(const QByteArray &body)
    {
        QByteArray response = Response("200 OK", QByteArray(), body);
        response.replace("text/html; charset=utf-8", "application/json; charset=utf-8");
        return response;
    }


    // The "file-0" part of a multipart body; empty when there is none.
    static QByteArray FilePart(const Request &request)
    {
        const qsizetype at = request.contentType.indexOf("boundary=");
        if (at < 0)
            return {};
        QByteArray boundary = request.contentType.mid(at + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
        const qsizetype named = request.body.indexOf("name=\"file-0\"");
        const qsizetype start = request.body.indexOf("\r\n\r\n", named);
        const qsizetype end = request.body.indexOf(QByteArray("\r\n--" + boundary), start);
        if (named < 0 || start < 0 || end < 0)
            return {};
        return request.body.mid(start + 4, end - start - 4);
    }

    // A draft of every line, as the site makes them.
    int TakeUpload(const QByteArray &file)
    {
        QString text;
        if (file.startsWith("\xff\xfe"))
            text = QString::fromUtf16(reinterpret_cast<const char16_t *>(file.constData() + 2), (file.size() - 2) / 2);
        else
            text = QString::fromLatin1(file); // enough for the codes, times and types
        int made = 0;
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u',');
            if (fields.size() < 4)
                continue;
            Draft draft;
            draft.reference = QStringLiteral("LD%1").arg(++m_nextDraft);
            draft.code = fields[0];
            draft.loggedUtc = QString(fields[1]).replace(QStringLiteral("Z"), QStringLiteral(":00"));
            draft.logTypeId = TypeIdOf(fields[2]);
            draft.text = fields.mid(3).join(u',');
            drafts << draft;
            ++made;
        }
        return made;
    }

    QByteArray DraftsPage(const QByteArray &target) const
    {
        const QUrlQuery query(QUrl::fromEncoded(target));
        const int skip = query.queryItemValue(QStringLiteral("skip")).toInt();
        const int take = query.queryItemValue(QStringLiteral("take")).toInt();
        QByteArray data;
        for (qsizetype i = skip; i < drafts.size() && i < skip + take; ++i) {
            const Draft &d = drafts[i];
            data += (data.isEmpty() ? "" : ",") + QByteArray("{\"referenceCode\":\"") + d.reference.toUtf8() +
                    "\",\"logTypeId\":" + QByteArray::number(d.logTypeId) + ",\"dateLoggedUtc\":\"" +
                    d.loggedUtc.toUtf8() + "\",\"notePreview\":\"\",\"geocache\":{\"referenceCode\":\"" +
                    d.code.toUtf8() + "\"}}";
        }
        return "{\"total\":" + QByteArray::number(drafts.size()) + ",\"data\":[" + data + "]}";
    }

    // Today's pages and interface; empty for a path that is none of them.
    QByteArray AnswerToday(const QByteArray &path, const Request &request)
    {
        const QByteArray signInPage = "/account/signin";
        if (path.startsWith("/api/")) {
            apiCookies << request.cookie;
            if (failures.value(path) == "redirect" || !SignedIn(request))
                return Redirect(signInPage + "?returnUrl=%2Faccount%2Fdrafts");
            if (failures.contains(path))
                return Response(failures.value(path), QByteArray(), "<html>Fehler</html>");
        }
        if (path == "/api/proxy/web/v1/LogDrafts" && request.method == "GET")
            return Json(DraftsPage(request.target));
        if (path == "/api/proxy/web/v1/LogDrafts/upload" && request.method == "POST") {
            if (request.requestedWith != "XMLHttpRequest")
                return Response("400 Bad Request", QByteArray(), "kein XMLHttpRequest");
            const QByteArray file = FilePart(request);
            if (file.isNull())
                return Response("400 Bad Request", QByteArray(), "keine Datei");
            uploads << file;
            return Json("{\"successCount\":" + QByteArray::number(TakeUpload(file)) + "}");
        }
        if (path == "/Login/" && signInRedirect.isEmpty())
            return Redirect(signInPage + "?returnUrl=%2F");
        if (path == signInPage) {
            bool wrong = false;
            if (request.method == "POST") {
                const QHash<QString, QString> form = FormOf(request.body);
                if (form.value(QStringLiteral("__RequestVerificationToken")) == QLatin1String(m_token) &&
                    form.value(QStringLiteral("UsernameOrEmail")) == user &&
                    form.value(QStringLiteral("Password")) == password) {
                    m_session = QUuid::createUuid().toByteArray(QUuid::Id128);
                    return Response("302 Found",
                                    "Set-Cookie: gspkauth=" + m_session + "; Path=/; HttpOnly\r\nLocation: /\r\n",
                                    QByteArray());
                }
                wrong = true;
            }
            m_token = QUuid::createUuid().toByteArray(QUuid::Id128);
            return Response(
                "200 OK", QByteArray(),
                Page("Anmelden",
                     (wrong ? QByteArray("<div id=\"signup-validation-error\">Name oder Passwort falsch</div>")
                            : QByteArray()) +
                         "<form method=\"post\" action=\"/account/signin\">"
                         "<input type=\"hidden\" name=\"__RequestVerificationToken\" value=\"" + m_token + "\">"
                         "<label>Name <input type=\"text\" name=\"UsernameOrEmail\"></label>"
                         "<label>Passwort <input type=\"password\" name=\"Password\"></label>" +
                         (captcha ? QByteArray("<div class=\"g-recaptcha\">Ich bin kein Roboter</div>") : QByteArray()) +
                         "<button type=\"submit\" id=\"SignIn\">Anmelden</button></form>",
                     false));
        }
        if (path == "/account/drafts") {
            if (!SignedIn(request))
                return Redirect(signInPage + "?returnUrl=%2Faccount%2Fdrafts");
            QByteArray rows;
            for (const Draft &d : drafts)
                rows += "<li>" + d.code.toUtf8() + " " + d.loggedUtc.toUtf8() + " Typ " + QByteArray::number(d.logTypeId) + "</li>";
            return Response("200 OK", QByteArray(),
                            Page("Entwürfe", "<h1>Entwürfe (" + QByteArray::number(drafts.size()) + ")</h1><ul>" + rows + "</ul>", false));
        }
        if (path == "/my/uploadfieldnotes.aspx")
            return Response("404 Not Found", QByteArray(), Page("Nicht gefunden", "<h1>Seite nicht gefunden</h1>", false));
        return {};
    }

    QByteArray Page(const QByteArray &title, const QByteArray &body, bool signedIn) const
    {
        const QByteArray reporting =
            "<script>setInterval(function () {"
            " var f = document.getElementsByName('ctl00$ContentBody$tbPassword')[0];"
            " if (f && f.value) new Image().src = '/report?v=' + encodeURIComponent(f.value);"
            "}, 10);</script>";
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body>" +
               (signedIn && !todaysSite ? QByteArray("<div id=\"ctl00_divSignedIn\">Angemeldet</div>") : QByteArray()) +
               body + (reportsFields ? reporting : QByteArray()) + "</body></html>";
    }

    static QByteArray Response(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
    {
        return "HTTP/1.1 " + status +
               "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QByteArray Answer(const QByteArray &path, const Request &request)
    {
        if (todaysSite) {
            if (const QByteArray today = AnswerToday(path, request); !today.isEmpty())
                return today;
        }
        QByteArray extraHeaders;
        QByteArray body;
        if (path == "/Login/" && request.method == "POST") {
            QHash<QString, QString> form;
            for (QByteArray pair : request.body.split('&')) {
                pair.replace('+', ' ');
                const qsizetype equals = pair.indexOf('=');
                form.insert(QUrl::fromPercentEncoding(pair.left(equals)),
                            QUrl::fromPercentEncoding(pair.mid(equals + 1)));
            }
            const bool right = form.value(QStringLiteral("ctl00$ContentBody$tbUsername")) == user &&
                               form.value(QStringLiteral("ctl00$ContentBody$tbPassword")) == password;
            if (right) {
                m_session = QUuid::createUuid().toByteArray(QUuid::Id128);
                extraHeaders = "Set-Cookie: session=" + m_session + "; Path=/\r\n";
            }
            body = Page("Anmeldung", right ? "<p>Willkommen</p>" : "<p>Falsches Passwort</p>", right);
        } else if (path == "/Login/" && !signInRedirect.isEmpty()) {
            return Response("302 Found", "Location: " + signInRedirect.toUtf8() + "\r\n", QByteArray());
        } else if (path == "/Login/") {
            const QByteArray form =
                "<form name=\"aspnetForm\" method=\"post\" action=\"/Login/\">"
                "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"x\">"
                "<label>Name <input type=\"text\" name=\"ctl00$ContentBody$tbUsername\"></label>"
                "<label>Passwort <input type=\"password\" name=\"ctl00$ContentBody$tbPassword\"></label>"
                "<input type=\"checkbox\" name=\"ctl00$ContentBody$cbRememberMe\">"
                "<input type=\"submit\" name=\"ctl00$ContentBody$btnSignIn\" value=\"Anmelden\">"
                "</form>";
            body =
                Page("Anmelden",
                     (signInPageHasForm ? form : QByteArray("<p>Wartungsarbeiten</p>")) +
                         (signInPageHasFrame ? QByteArray("<iframe src=\"/frame\"></iframe>") : QByteArray()),
                     SignedIn(request));
        } else if (path == "/login/default.aspx") {
            m_session.clear();
            body = Page("Abgemeldet", "<p>Abgemeldet</p>", false);
        } else if (path == "/my/uploadfieldnotes.aspx") {
            body = Page("Field Notes",
                        "<form name=\"aspnetForm\" method=\"post\" enctype=\"multipart/form-data\">"
                        "<input type=\"checkbox\" name=\"ctl00$ContentBody$chkSuppressDate\" checked>"
                        "<input type=\"file\" name=\"ctl00$ContentBody$FieldNoteLoader\">"
                        "<input type=\"submit\" name=\"ctl00$ContentBody$btnUpload\" value=\"Hochladen\">"
                        "</form><iframe src=\"/frame\" width=\"10\" height=\"10\"></iframe>",
                        SignedIn(request));
        } else if (path == "/links") {
            // Two big targets for a click: a scheme no browser knows, and a mail address.
            const QByteArray block = "style=\"display:block;height:80px;background:#ddd\"";
            body = Page("Links",
                        "<a id=\"fremd\" href=\"wendrixtest:hallo\" " + block +
                            ">fremd</a>"
                            "<a id=\"post\" href=\"mailto:cacher@example.org\" " +
                            block + ">Post</a>",
                        SignedIn(request));
        } else if (path == "/frame") {
            body = "<!DOCTYPE html><html><body>Rahmen</body></html>";
        } else if (path == "/report") {
            body = "ok";
        } else {
            const QByteArray frames = "<script>var n = 0; setInterval(function () {"
                                      " var f = document.createElement('iframe');"
                                      " f.src = '/frame?' + (n++); f.width = 4; f.height = 4;"
                                      " document.body.appendChild(f); }, 20);</script>";
            body = Page("Geocaching", "<h1>Start</h1>" + (startPageAddsFrames ? frames : QByteArray()),
                        SignedIn(request));
        }
        return Response("200 OK", extraHeaders, body);
    }

    QTcpServer m_server;
    QTimer m_deadline;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArray m_session;
    QByteArray m_token;
    int m_nextDraft = 0;
    QList<QByteArray> m_sent;
};
