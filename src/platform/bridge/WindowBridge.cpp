#include "platform/bridge/WindowBridge.h"

#include <algorithm>

namespace corvane::bridge {

namespace {

void moveTo(std::vector<QString>& to, std::vector<QString>& from, const QString& window) {
    std::erase(from, window);
    if (std::find(to.begin(), to.end(), window) == to.end())
        to.push_back(window);
}

} // namespace

WindowBridge::WindowBridge(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler) {
    connect(this, &WindowBridge::done, this, [this](quint64 serial) {
        m_unfinished.erase(m_unfinished.begin(), m_unfinished.upper_bound(serial));
    });
}

bool WindowBridge::Orders::empty() const {
    return minimise.empty() && restore.empty() && activate.isEmpty() && place.empty() && !list;
}

void WindowBridge::minimise(const QString& window) {
    moveTo(m_orders.minimise, m_orders.restore, window);
    sendSoon();
}

void WindowBridge::restore(const QString& window) {
    moveTo(m_orders.restore, m_orders.minimise, window);
    sendSoon();
}

void WindowBridge::activate(const QString& window) {
    m_orders.activate = window;
    sendSoon();
}

void WindowBridge::place(const QString& window, int x, int y) {
    m_orders.takeOver({.place = {{window, x, y}}});
    sendSoon();
}

void WindowBridge::relist() {
    m_orders.list = true;
    sendSoon();
}

bool WindowBridge::minimiseOnItsWay(const QString& window) const {
    const auto holds = [&](const Orders& orders) {
        return std::find(orders.minimise.begin(), orders.minimise.end(), window) !=
               orders.minimise.end();
    };
    return holds(m_orders) || std::any_of(m_unfinished.begin(), m_unfinished.end(),
                                          [&](const auto& batch) { return holds(batch.second); });
}

void WindowBridge::sendSoon() {
    if (m_sendQueued)
        return;
    m_sendQueued = true;
    m_scheduler.soon(this, [this] {
        m_sendQueued = false;
        if (m_orders.empty())
            return;
        emit aboutToSend();
        ordersWaiting();
    });
}

WindowBridge::Orders WindowBridge::takeWaitingOrders(quint64& serial) {
    serial = ++m_serial;
    Orders orders = std::exchange(m_orders, {});
    m_unfinished[serial] = orders;
    return orders;
}

void WindowBridge::takeBackUnfinished() {
    Orders again;
    for (const auto& [serial, orders] : std::exchange(m_unfinished, {}))
        again.takeOver(orders);
    again.takeOver(m_orders);
    m_orders = std::move(again);
}

void WindowBridge::Orders::takeOver(const Orders& newer) {
    for (const QString& window : newer.minimise)
        moveTo(minimise, restore, window);
    for (const QString& window : newer.restore)
        moveTo(restore, minimise, window);
    if (!newer.activate.isEmpty())
        activate = newer.activate;
    for (const Place& newPlace : newer.place) {
        std::erase_if(place, [&](const Place& old) { return old.window == newPlace.window; });
        place.push_back(newPlace);
    }
    list = list || newer.list;
}

} // namespace corvane::bridge
