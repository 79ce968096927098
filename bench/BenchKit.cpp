#include "BenchKit.h"

#include <QProcess>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvane::bench {

namespace {

QByteArray classOf(x11::X11Connection& x, xcb_window_t window) {
    auto property = x11::reply(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
        nullptr));
    if (!property)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()))
        .split('\0')
        .value(1);
}

std::string field(std::optional<double> value) {
    char text[32];
    if (!value)
        return "-";
    std::snprintf(text, sizeof text, "%.3f", *value);
    return text;
}

} // namespace

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<QProcess*> startApps(QObject* parent, int apps, int windowsPerApp) {
    std::vector<QProcess*> processes;
    for (int i = 0; i < apps; ++i) {
        auto* process = new QProcess(parent);
        process->start(QStringLiteral(CORVANE_BENCH_APP),
                       {QStringLiteral("BenchApp%1").arg(i), QString::number(windowsPerApp)});
        processes.push_back(process);
    }
    return processes;
}

void stopAll(const std::vector<QProcess*>& processes) {
    for (QProcess* process : processes) {
        process->kill();
        process->waitForFinished(2000);
    }
}

std::vector<xcb_window_t> windowsOf(x11::X11Connection& x, int first, int last) {
    std::vector<xcb_window_t> result;
    for (const quint32 window : x.cardinals(x.root(), x.atoms().netClientList, XCB_ATOM_WINDOW)) {
        const QByteArray name = classOf(x, window);
        if (!name.startsWith("BenchApp"))
            continue;
        const int index = name.mid(8).toInt();
        if (index >= first && index <= last)
            result.push_back(window);
    }
    return result;
}

void restore(x11::X11Connection& x, const std::vector<xcb_window_t>& windows) {
    for (const xcb_window_t window : windows)
        x.sendToRoot(window, x.atoms().netWmState,
                     {0 /* remove */, x.atoms().netWmStateHidden, 0, 2 /* pager */, 0});
    x.flush();
}

void pressAlt(x11::X11Connection& x, xcb_keysym_t key) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.get());
    const auto code = [&](xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    };
    const xcb_keycode_t alt = code(0xffe9 /* Alt_L */), digit = code(key);
    xcb_key_symbols_free(symbols);
    for (const auto& [type, keycode] : {std::pair{XCB_KEY_PRESS, alt},
                                        {XCB_KEY_PRESS, digit},
                                        {XCB_KEY_RELEASE, digit},
                                        {XCB_KEY_RELEASE, alt}})
        xcb_test_fake_input(x.get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    x.flush();
}

IconicWatch::IconicWatch(x11::X11Connection& x)
    : m_x(x) {
    QObject::connect(&x, &x11::X11Connection::event, [this](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom == m_x.atoms().wmState && m_iconic.count(notify->window) != 0)
            m_iconic[notify->window] = read(notify->window);
    });
}

void IconicWatch::watch(const std::vector<xcb_window_t>& windows) {
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t window : windows)
        xcb_change_window_attributes(m_x.get(), window, XCB_CW_EVENT_MASK, &mask);
    for (const xcb_window_t window : windows)
        m_iconic[window] = read(window);
}

bool IconicWatch::all(const std::vector<xcb_window_t>& windows, bool iconic) const {
    return std::all_of(windows.begin(), windows.end(),
                       [&](xcb_window_t window) { return m_iconic.at(window) == iconic; });
}

bool IconicWatch::read(xcb_window_t window) {
    // The reply may pull events off the socket unseen by its notifier.
    m_x.processEventsSoon();
    const auto state = m_x.cardinals(window, m_x.atoms().wmState, m_x.atoms().wmState);
    return !state.empty() && state.front() == 3;
}

void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void print(const Row& row) {
    std::printf("row\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.figure.c_str(), row.unit.c_str(),
                field(row.value).c_str(), field(row.before).c_str(), row.baseline.c_str(),
                field(row.baselineValue).c_str(), row.target.c_str());
    std::fflush(stdout);
}

} // namespace corvane::bench
