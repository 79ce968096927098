/*
 * Accepts TCP connections on a port the system picks, cuts the incoming bytes into HTTP requests,
 * stores each one and writes back the current canned answer. Reading happens in socket signal
 * handlers, so nothing is received unless an event loop runs; waitUntil() runs one and is woken
 * through m_onRequest after each stored request.
 */
#include "RecordingHttpServer.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace corvane {

namespace {

constexpr int kWaitBoundMs = 10 * 1000;

// Takes one complete request off the front of `buffer`; nothing while it is still partial.
std::optional<RecordedRequest> takeRequest(QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the length of the blank-line separator. With headerEnd 60 and a content-length of 5
    // the request ends at 69, so a buffer of 66 bytes is left untouched until more arrives.
    const qsizetype end = headerEnd + 4 + length;
    if (buffer.size() < end)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, end);
    return request;
}

} // namespace

RecordingHttpServer::RecordingHttpServer(const QHostAddress& address) {
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    m_server.listen(address);
}

QString RecordingHttpServer::url(const QString& path) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_server.serverAddress().toString());
    url.setPort(m_server.serverPort());
    url.setPath(path);
    return url.toString();
}

void RecordingHttpServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // One read may bring several requests or half of one, so this loops until only an
            // incomplete rest is left, which the shared buffer keeps for the next readyRead.
            while (std::optional<RecordedRequest> request = takeRequest(*buffer)) {
                m_requests.push_back(std::move(*request));
                socket->write(m_answer);
                if (m_onRequest)
                    m_onRequest();
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool RecordingHttpServer::waitUntil(const std::function<bool()>& done) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_onRequest = [&] {
        if (done())
            loop.quit();
    };
    bound.start(kWaitBoundMs);
    loop.exec();
    // The callback refers to locals of this call, so it must not outlive it.
    m_onRequest = nullptr;
    return done();
}

} // namespace corvane
