#include "app/GlobalHotKeys.h"

namespace corvane {

GlobalHotKeys::GlobalHotKeys(HotKeyService& service, QObject* parent)
    : QObject(parent)
    , m_service(service) {
    connect(&m_service, &HotKeyService::pressed, this, &GlobalHotKeys::dispatch);
}

bool GlobalHotKeys::registerHotKey(const KeyChord& chord, std::function<void()> onPress) {
    const auto handle = m_service.grab(chord);
    if (!handle)
        return false;
    const auto id = static_cast<quint32>(m_handlers.size() + 1);
    m_refs.push_back(*handle);
    m_idsByHandle[*handle] = id;
    m_handlers[id] = std::move(onPress);
    return true;
}

void GlobalHotKeys::unregisterAll() {
    for (const HotKeyService::Handle handle : m_refs)
        m_service.release(handle);
    m_refs.clear();
    m_idsByHandle.clear();
    m_handlers.clear();
}

std::vector<quint32> GlobalHotKeys::ids() const {
    std::vector<quint32> result;
    for (const HotKeyService::Handle handle : m_refs)
        result.push_back(m_idsByHandle.at(handle));
    return result;
}

void GlobalHotKeys::dispatch(HotKeyService::Handle handle) {
    const auto id = m_idsByHandle.find(handle);
    if (id == m_idsByHandle.end())
        return;
    // Copied: the handler may re-register everything and so replace itself.
    const auto handler = m_handlers.at(id->second);
    if (handler)
        handler();
}

} // namespace corvane
