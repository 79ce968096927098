// A stand-in application for the benchmarks: one process with WINDOWS plain top-level
// windows of WM_CLASS CLASS (2 unless told), alive until killed. A program of its own:
// Corvane counts every window of its own executable as its own, so the benchmarks that
// run Corvane's code in-process cannot be the stand-ins' executable too.
// Usage: bench_app CLASS [WINDOWS]
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

using namespace corvane;

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    auto x = x11::X11Connection::open();
    if (!x)
        return 1;
    const int windows = argc > 2 ? std::atoi(argv[2]) : 2;
    const auto pid = static_cast<quint32>(QCoreApplication::applicationPid());
    const std::string wmClass = std::string(argv[1]) + '\0' + argv[1] + '\0';
    for (int i = 0; i < windows; ++i) {
        const xcb_window_t window = xcb_generate_id(x->get());
        xcb_create_window(x->get(), XCB_COPY_FROM_PARENT, window, x->root(), 10 * i, 10 * i, 200,
                          120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<quint32>(wmClass.size()),
                            wmClass.data());
        xcb_change_property(x->get(), XCB_PROP_MODE_REPLACE, window, x->atoms().netWmPid,
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(x->get(), window);
    }
    x->flush();
    // Keeps the connection (and so the windows) alive, answering nothing.
    while (xcb_generic_event_t* event = xcb_wait_for_event(x->get()))
        std::free(event);
    return 0;
}
