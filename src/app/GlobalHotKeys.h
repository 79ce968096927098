#pragma once

#include "platform/HotKeyService.h"

#include <QObject>

#include <functional>
#include <map>
#include <vector>

namespace corvane {

// The registry of Corvane's system-wide shortcuts: what to run when each is pressed.
// Registration ids count from 1 again after every unregisterAll().
class GlobalHotKeys final : public QObject {
    Q_OBJECT
public:
    explicit GlobalHotKeys(HotKeyService& service, QObject* parent = nullptr);

    // False when the chord could not be had (another application holds it); a failed
    // registration does not use up an id.
    bool registerHotKey(const KeyChord& chord, std::function<void()> onPress);
    void unregisterAll();

    // The ids of the live registrations, in registration order.
    std::vector<quint32> ids() const;

private:
    void dispatch(HotKeyService::Handle handle);

    HotKeyService& m_service;
    std::vector<HotKeyService::Handle> m_refs;
    std::map<HotKeyService::Handle, quint32> m_idsByHandle;
    std::map<quint32, std::function<void()>> m_handlers;
};

} // namespace corvane
