#pragma once

// A stand-in for the geocaching web site on 127.0.0.1: the start page, the sign-in page
// with its form, a sign-in answer that sets a session cookie for the right name and
// password, pages that show the signed-in marker only to that session, the sign-out
// address and the upload page, which completes twice (it holds a frame).

#include <QByteArray>
#include <QHash>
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
    StandInSite()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the stand-in site cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        });
        // It never outlives a test that forgot it.
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, &m_server, &QTcpServer::close);
        m_deadline.start(120000);
    }

    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    quint16 Port() const { return m_server.serverPort(); }

    QString user = QStringLiteral("Kirrow");
    QString password = QStringLiteral("geheim \"&' <Test>");
    bool signInPageHasForm = true;
    QStringList requests; // "METHOD target" in the order they came

    bool Saw(const QString &target) const { return requests.contains(QStringLiteral("GET ") + target); }

private:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray cookie;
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
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        requests << QString::fromLatin1(request.method + " " + request.target);
        Answer(socket, request);
    }

    bool SignedIn(const Request &request) const
    {
        return !m_session.isEmpty() &&
               request.cookie.contains(QByteArray(QByteArray("session=") + m_session));
    }

    QByteArray Page(const QByteArray &title, const QByteArray &body, bool signedIn) const
    {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body>" +
               (signedIn ? QByteArray("<div id=\"ctl00_divSignedIn\">Angemeldet</div>") : QByteArray()) +
               body + "</body></html>";
    }

    void Answer(QTcpSocket *socket, const Request &request)
    {
        QByteArray extraHeaders;
        QByteArray body;
        const QByteArray path = request.target.left(
            request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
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
        } else if (path == "/Login/") {
            const QByteArray form =
                "<form name=\"aspnetForm\" method=\"post\" action=\"/Login/\">"
                "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"x\">"
                "<label>Name <input type=\"text\" name=\"ctl00$ContentBody$tbUsername\"></label>"
                "<label>Passwort <input type=\"password\" name=\"ctl00$ContentBody$tbPassword\"></label>"
                "<input type=\"checkbox\" name=\"ctl00$ContentBody$cbRememberMe\">"
                "<input type=\"submit\" name=\"ctl00$ContentBody$btnSignIn\" value=\"Anmelden\">"
                "</form>";
            body = Page("Anmelden", signInPageHasForm ? form : QByteArray("<p>Wartungsarbeiten</p>"),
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
        } else if (path == "/frame") {
            body = "<!DOCTYPE html><html><body>Rahmen</body></html>";
        } else {
            body = Page("Geocaching", "<h1>Start</h1>", SignedIn(request));
        }
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n" +
            extraHeaders + "Content-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QTimer m_deadline;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArray m_session;
};
