#include "analytics/UsageSender.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>

namespace corvane {

class NetworkUsageSender final : public QObject, public UsageSender {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CORVANE_USAGE_SENDER_IID)
    Q_INTERFACES(corvane::UsageSender)

public:
    NetworkUsageSender() {
        // Nobody reads the answers, so a finished reply has nothing left to give.
        m_network.setAutoDeleteReplies(true);
    }

    void post(const QUrl& endpoint, const QByteArray& json,
              std::chrono::milliseconds timeout) override {
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setTransferTimeout(static_cast<int>(timeout.count()));
        m_network.post(request, json);
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace corvane

#include "NetworkUsageSender.moc"
