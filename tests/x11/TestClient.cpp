// A small X client for the x11 tests:
//   x11_test_client CLASS [WINDOWS] [--remap | --withdraw]
// opens WINDOWS (default 1) top-level windows of the class and keeps them until killed.
// With --remap it maps a window again whenever it is unmapped (iconified or withdrawn),
// as some applications do; with --withdraw it withdraws a window that is iconified, as
// applications that hide in the tray when minimised do.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string windowClass = argv[1];
    int windows = 1;
    bool remap = false;
    bool withdraw = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--remap") == 0)
            remap = true;
        else if (std::strcmp(argv[i], "--withdraw") == 0)
            withdraw = true;
        else
            windows = std::atoi(argv[i]);
    }

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t netWmPid = intern(c, "_NET_WM_PID");
    const std::string wmClass = windowClass + '\0' + windowClass + '\0';
    const auto pid = static_cast<uint32_t>(getpid());

    std::vector<xcb_window_t> created;
    for (int i = 0; i < windows; ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {screens.data->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 20 + 30 * i, 40 + 20 * i, 240, 140,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(wmClass.size()), wmClass.data());
        const std::string title = windowClass + ' ' + std::to_string(i + 1);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(title.size()), title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(c, window);
        created.push_back(window);
    }
    xcb_flush(c);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if (remap && (event->response_type & 0x7F) == XCB_UNMAP_NOTIFY) {
            const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            xcb_map_window(c, unmap->window);
            xcb_flush(c);
        }
        // ICCCM 4.1.4: a client withdraws an iconic window with a synthetic UnmapNotify.
        if (withdraw && event->response_type == XCB_UNMAP_NOTIFY) {
            auto notify = *reinterpret_cast<xcb_unmap_notify_event_t*>(event);
            notify.event = root;
            xcb_send_event(c, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
