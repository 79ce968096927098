#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <vector>

namespace corvane {

// Where the built usage sender is, for the tests whose events must reach the server.
inline QStringList usageSenderFolders() {
    return {QStringLiteral(CORVANE_USAGE_SENDER_DIR)};
}

// One HTTP request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// A local HTTP server that answers every request with 200 and keeps what it received.
class RecordingHttpServer final {
public:
    explicit RecordingHttpServer(const QHostAddress& address = QHostAddress::LocalHost);

    bool isListening() const { return m_server.isListening(); }
    // "http://<address>:<port><path>"
    QString url(const QString& path) const;
    const std::vector<RecordedRequest>& requests() const { return m_requests; }
    // Answers with a redirect to `location` from now on, with the given status (200 and
    // no location: as at first).
    void redirectTo(const QString& location, int status) {
        m_answer = QStringLiteral("HTTP/1.1 %1 Moved\r\n%2Content-Length: 0\r\n\r\n")
                       .arg(status)
                       .arg(location.isEmpty() ? QString()
                                               : QStringLiteral("Location: %1\r\n").arg(location))
                       .toUtf8();
    }

    // Runs the event loop until `done` holds, for at most a generous bound so that a
    // request that never comes fails the test instead of hanging it.
    bool waitUntil(const std::function<bool()>& done);

private:
    void accept();

    QTcpServer m_server;
    std::vector<RecordedRequest> m_requests;
    QByteArray m_answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    std::function<void()> m_onRequest;
};

} // namespace corvane
