#include "platform/x11/I3Ipc.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <array>
#include <cstring>

namespace corvane::x11 {

namespace {

constexpr std::array<char, 6> kMagic{'i', '3', '-', 'i', 'p', 'c'};
constexpr int kHeaderSize = 14;
// i3 answers within a millisecond; a hung one must not hang Corvane with it.
constexpr int kAnswerWaitMs = 1000;
// A tree of a few thousand windows is a few megabytes; anything far bigger is not i3.
constexpr quint32 kLargestAnswer = 64u << 20;

} // namespace

I3Ipc::I3Ipc(QString socketPath)
    : m_path(std::move(socketPath)) {}

QString I3Ipc::socketPath(X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    auto property = reply(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection.root(), connection.atoms().i3SocketPath,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    return text8(property.get());
}

bool I3Ipc::connected() {
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    if (m_path.isEmpty())
        return false;
    m_socket.abort();
    m_socket.connectToServer(m_path);
    return m_socket.waitForConnected(kAnswerWaitMs);
}

std::optional<QByteArray> I3Ipc::request(Message type, const QByteArray& payload) {
    // One more try on a fresh connection: i3 drops its clients when it restarts in place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connected())
            continue;
        QByteArray message(kMagic.data(), kMagic.size());
        std::array<char, 8> sizes{};
        qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), sizes.data());
        qToLittleEndian<quint32>(static_cast<quint32>(type), sizes.data() + 4);
        message.append(sizes.data(), sizes.size());
        message.append(payload);
        m_socket.write(message);
        if (!m_socket.waitForBytesWritten(kAnswerWaitMs)) {
            m_socket.abort();
            continue;
        }
        const auto readExactly = [this](qint64 size) -> std::optional<QByteArray> {
            QByteArray data;
            while (data.size() < size) {
                if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(kAnswerWaitMs))
                    return std::nullopt;
                data.append(m_socket.read(size - data.size()));
            }
            return data;
        };
        const auto header = readExactly(kHeaderSize);
        if (!header || std::memcmp(header->constData(), kMagic.data(), kMagic.size()) != 0) {
            m_socket.abort();
            continue;
        }
        const auto size = qFromLittleEndian<quint32>(header->constData() + kMagic.size());
        const auto answerType = qFromLittleEndian<quint32>(header->constData() + kMagic.size() + 4);
        if (size > kLargestAnswer) {
            m_socket.abort();
            return std::nullopt;
        }
        auto body = readExactly(size);
        if (!body) {
            m_socket.abort();
            continue;
        }
        // Events carry the high bit; Corvane subscribes to none, so anything else is a
        // confused peer.
        if (answerType != static_cast<quint32>(type)) {
            m_socket.abort();
            return std::nullopt;
        }
        return body;
    }
    return std::nullopt;
}

bool I3Ipc::run(const QString& commands) {
    const auto answer = request(Message::RunCommand, commands.toUtf8());
    if (!answer) {
        qWarning("corvane: i3 did not answer a command");
        return false;
    }
    // One result per command: {"success": false, "error": "..."} for a refused one.
    bool ok = true;
    for (const QJsonValue result : QJsonDocument::fromJson(*answer).array()) {
        if (result.toObject().value(QStringLiteral("success")).toBool())
            continue;
        ok = false;
        qWarning("corvane: i3 refused a command: %s",
                 qPrintable(result.toObject().value(QStringLiteral("error")).toString()));
    }
    return ok;
}

std::optional<QByteArray> I3Ipc::tree() {
    return request(Message::GetTree, {});
}

} // namespace corvane::x11
