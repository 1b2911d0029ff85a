#pragma once

// A scripted HTTP server on 127.0.0.1 for the update tests: each path answers as set, a
// path set silent accepts the connection and never answers, one set endless sends its body
// again and again until the other side hangs up. It stops with the test.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class HttpStub final : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Location: /x\r\n"
        bool silent = false;
        int pauseMs = 0; // between pieces of the body, so that progress shows
        bool endless = false;
    };

    HttpStub()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the stand-in server cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }

    // "http://127.0.0.1:PORT/"
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void Set(const QByteArray &path, const Answer &answer) { m_answers[path] = answer; }
    QList<QByteArray> Requests() const { return m_requests; }

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.clear();
        m_requests << head;
        const QByteArray path = head.split(' ').value(1);
        const Answer answer = m_answers.value(path, Answer{404, "nicht da", {}, false});
        if (answer.silent)
            return;
        if (answer.endless) {
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                          " X\r\nConnection: close\r\n\r\n");
            sendEndlessly(socket, answer.body);
            return;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) +
                              " X\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                              "\r\nConnection: close\r\n" + answer.extraHeaders + "\r\n" + answer.body;
        sendPiece(socket, response, answer.pauseMs);
    }

    void sendPiece(QTcpSocket *socket, QByteArray rest, int pauseMs)
    {
        constexpr qsizetype piece = 64 * 1024;
        socket->write(rest.left(piece));
        rest.remove(0, std::min(piece, rest.size()));
        if (rest.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        QTimer::singleShot(pauseMs, socket,
                           [this, socket, rest, pauseMs] { sendPiece(socket, rest, pauseMs); });
    }

    void sendEndlessly(QTcpSocket *socket, const QByteArray &body)
    {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Written only as fast as the other side reads.
        if (socket->bytesToWrite() < 1024 * 1024)
            socket->write(body);
        QTimer::singleShot(0, socket, [this, socket, body] { sendEndlessly(socket, body); });
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
};
