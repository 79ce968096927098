#pragma once

#include "BridgedSession.h"
#include "platform/kwin/KWinBridge.h"

#include <QImage>

namespace corvane::kwin {

// A test in the headless KWin session the kwin fixture started, through Corvane's script.
class KWinSession : public bridge::BridgedSession {
protected:
    KWinSession()
        : BridgedSession("CORVANE_KWIN_SESSION") {}

    using BridgedSession::start;
    // Under another script name: one that only looks on beside a running Corvane.
    void start(const QString& scriptName) {
        m_scriptName = scriptName;
        BridgedSession::start(scriptName != QLatin1String("corvane"));
    }

    std::unique_ptr<bridge::WindowBridge> makeBridge(bool observer) override;
    bool connectBridge(bridge::WindowBridge& bridge, QString& error) override;
    void silence(bridge::WindowBridge& bridge) override;
    bool takeHelperAway() override;
    bool stallCompositor(int milliseconds) override;

    // What the screen shows now, through KWin's screenshot service; null when it fails.
    QImage screenshot();

private:
    QString m_scriptName = QStringLiteral("corvane");
};

} // namespace corvane::kwin
