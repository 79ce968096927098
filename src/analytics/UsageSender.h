#pragma once

#include <QByteArray>
#include <QUrl>
#include <QtPlugin>

#include <chrono>

namespace corvane {

// Carries one usage event to its collection service. A module of its own: it brings the
// network library and the libraries under it, which nothing else in Corvane needs, so
// they load with the first event instead of with every start.
class UsageSender {
public:
    virtual ~UsageSender() = default;
    // Posts the JSON body and returns at once; nothing reads the answer.
    virtual void post(const QUrl& endpoint, const QByteArray& json,
                      std::chrono::milliseconds timeout) = 0;
};

} // namespace corvane

#define CORVANE_USAGE_SENDER_IID "io.corvane.Corvane.UsageSender/1"
Q_DECLARE_INTERFACE(corvane::UsageSender, CORVANE_USAGE_SENDER_IID)
