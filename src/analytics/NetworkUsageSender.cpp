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
        // A redirect could take the event to a host the endpoint rules would refuse (or
        // turn it into a GET): the endpoint as configured, or nowhere.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // Corvane's own name, and no language: Qt would otherwise send a browser's name
        // and the user's locale, which say more about the user than the event does.
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Corvane/" CORVANE_VERSION));
        request.setRawHeader("Accept-Language", "*");
        m_network.post(request, json);
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace corvane

#include "NetworkUsageSender.moc"
