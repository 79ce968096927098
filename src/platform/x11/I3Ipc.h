#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>

#include <optional>

namespace corvane::x11 {

class X11Connection;

// A client of i3's IPC socket (sway speaks the same protocol): commands and the layout
// tree, each a request and its answer. Asked synchronously, like an X round trip: i3
// answers within a millisecond, and a switch needs the answer before it goes on.
class I3Ipc final {
public:
    explicit I3Ipc(QString socketPath);

    // The socket of the i3 managing the display: the root window names it (I3SOCK in
    // the environment may belong to another session). Empty when i3 does not run there.
    static QString socketPath(X11Connection& connection);

    // Runs i3 commands (separated by ';'); false when i3 could not be asked or refused
    // one of them (its reasons are logged).
    bool run(const QString& commands);
    // The layout tree as i3 writes it (JSON); none when i3 could not be asked.
    std::optional<QByteArray> tree();

private:
    enum class Message : quint32 { RunCommand = 0, GetTree = 4 };
    std::optional<QByteArray> request(Message type, const QByteArray& payload);
    bool connected();

    QString m_path;
    QLocalSocket m_socket;
};

} // namespace corvane::x11
