#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the tests of the web objects. Each
// path has a handler that writes whatever answer the test needs: pages,
// redirects, compressed bodies, slow or broken answers, bodies without end.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

class WebTestServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;   // with the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        qint64 receivedMs = 0; // when it arrived, on WebTestServer::clock()
    };
    using Handler = std::function<void(QTcpSocket *, const Request &)>;

    WebTestServer() : WebTestServer(std::make_unique<QTcpServer>(), QStringLiteral("http")) {}

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path));
    }
    QString address(const QString &path) const { return url(path).toString(); }

    void on(const QByteArray &path, Handler handler) { m_handlers.insert(path, std::move(handler)); }
    // A complete answer with this status, type and body.
    void page(const QByteArray &path, const QByteArray &body,
              const QByteArray &contentType = "text/html; charset=utf-8", int status = 200,
              const QByteArray &extraHeaders = {})
    {
        on(path, [=](QTcpSocket *s, const Request &) {
            s->write(answer(status, contentType, body, extraHeaders));
            s->disconnectFromHost();
        });
    }
    void redirect(const QByteArray &path, const QByteArray &location, int status = 302)
    {
        on(path, [=](QTcpSocket *s, const Request &) {
            s->write(answer(status, "text/plain", "See: " + location, "Location: " + location + "\r\n"));
            s->disconnectFromHost();
        });
    }

    // A file as nginx or Apache serve one: the connection stays open for the
    // next request, and HEAD gets the headers a GET gets, Content-Length
    // included, and no body.
    void file(const QByteArray &path, const QByteArray &body, const QByteArray &contentType)
    {
        on(path, [=](QTcpSocket *s, const Request &r) { s->write(keptAlive(r, 200, contentType, body)); });
    }
    // A redirect as the Cover Art Archive sends one ("See: <location>"), on a
    // connection kept open, without its body when asked with HEAD.
    void redirectKeptAlive(const QByteArray &path, const QByteArray &location, int status = 307)
    {
        on(path, [=](QTcpSocket *s, const Request &r) {
            s->write(keptAlive(r, status, "text/plain", "See: " + location, "Location: " + location + "\r\n"));
        });
    }
    // An answer on a connection kept open; to HEAD, the headers alone.
    static QByteArray keptAlive(const Request &request, int status, const QByteArray &contentType,
                                const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonOf(status) + "\r\n";
        head += "Content-Type: " + contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        head += extraHeaders + "\r\n";
        return request.method == "HEAD" ? head : head + body;
    }

    // A steady clock shared by every server of the test program.
    static qint64 clock()
    {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    }
    // The paths asked for so far, query included, in order.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const Request &request : m_requests)
            list.append(request.path);
        return list;
    }

    const QList<Request> &requests() const { return m_requests; }
    Request lastRequest() const { return m_requests.isEmpty() ? Request() : m_requests.last(); }
    int openConnections() const
    {
        int count = 0;
        for (const auto &socket : m_sockets)
            count += socket && socket->state() == QAbstractSocket::ConnectedState;
        return count;
    }

    static QByteArray answer(int status, const QByteArray &contentType, const QByteArray &body,
                             const QByteArray &extraHeaders = {})
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonOf(status) + "\r\n";
        if (!contentType.isEmpty())
            head += "Content-Type: " + contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        head += extraHeaders;
        head += "Connection: close\r\n\r\n";
        return head + body;
    }

    static QByteArray gzip(const QByteArray &data)
    {
        // qCompress gives a 4-byte length, a zlib header, raw deflate and an
        // Adler-32; gzip wants its own header, the raw deflate, CRC-32, size.
        const QByteArray zlib = qCompress(data, 9);
        const QByteArray deflate = zlib.mid(6, zlib.size() - 6 - 4);
        QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        out += deflate;
        appendLittleEndian(out, crc32(data));
        appendLittleEndian(out, quint32(data.size()));
        return out;
    }
    static QByteArray deflate(const QByteArray &data) { return qCompress(data, 9).mid(4); }

protected:
    // A server that takes its connections from `server` (for instance one
    // that speaks TLS), reached by addresses of `scheme`. A connection is
    // handled once the server offers it: for TLS, after the handshake.
    WebTestServer(std::unique_ptr<QTcpServer> server, QString scheme)
        : m_server(std::move(server)), m_scheme(std::move(scheme))
    {
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] { acceptAll(); });
        m_server->listen(QHostAddress::LocalHost, 0);
    }

private:
    static QByteArray reasonOf(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 303: return "See Other";
        case 308: return "Permanent Redirect";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
        }
    }
    static quint32 crc32(const QByteArray &data)
    {
        quint32 crc = 0xFFFFFFFFu;
        for (unsigned char byte : data) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
    static void appendLittleEndian(QByteArray &out, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    }

    void acceptAll()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            m_sockets.append(socket);
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                Request request;
                if (!parse(*buffer, &request))
                    return;
                buffer->clear();
                request.receivedMs = clock();
                m_requests.append(request);
                QByteArray path = request.path;
                const int query = path.indexOf('?');
                if (query >= 0)
                    path.truncate(query);
                auto handler = m_handlers.find(path);
                if (handler == m_handlers.end()) {
                    socket->write(answer(404, "text/html", "<html><body>Not here</body></html>"));
                    socket->disconnectFromHost();
                } else {
                    (*handler)(socket, request);
                }
            });
        }
    }

    static bool parse(const QByteArray &data, Request *request)
    {
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request->method = first.value(0);
        request->path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request->headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request->headers.value("content-length", "0").toInt();
        if (data.size() < end + 4 + length)
            return false;
        request->body = data.mid(end + 4, length);
        return true;
    }

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme;
    QHash<QByteArray, Handler> m_handlers;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};
