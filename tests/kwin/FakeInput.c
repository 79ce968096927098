// Key presses and clicks for the kwin tests, through KDE's fake input protocol, as a
// keyboard and a mouse would make them.
//   kwin_fake_input KEYS...      KEYS: evdev key codes joined by "+", pressed in order and
//                                released in reverse (56+3 is Alt+2)
//   kwin_fake_input click:X,Y    a left click at X,Y on the screen
// Exits 3 when KWin does not offer the protocol to this program.
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

enum { kMaxKeys = 8, kLeftButton = 0x110 };

static struct org_kde_kwin_fake_input* input;

static void announced(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void withdrawn(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {announced, withdrawn};

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_input: no Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    if (!input) {
        fprintf(stderr, "kwin_fake_input: KWin offers no fake input to this program\n");
        return 3;
    }
    org_kde_kwin_fake_input_authenticate(input, "Corvane tests", "key presses for tests");
    wl_display_roundtrip(display);
    for (int i = 1; i < argc; ++i) {
        double x = 0;
        double y = 0;
        if (sscanf(argv[i], "click:%lf,%lf", &x, &y) == 2) {
            // Through a point beside it first: a pointer that does not move (it was there
            // already) gives a window that appeared under it no pointer at all.
            for (int step = 1; step >= 0; --step) {
                org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                                wl_fixed_from_double(y + step));
                wl_display_roundtrip(display);
            }
            // As a hand would: the window under the pointer hears of it before the press,
            // and the button stays down for a moment.
            usleep(50 * 1000);
            org_kde_kwin_fake_input_button(input, kLeftButton, 1);
            wl_display_roundtrip(display);
            usleep(20 * 1000);
            org_kde_kwin_fake_input_button(input, kLeftButton, 0);
            wl_display_roundtrip(display);
            continue;
        }
        int keys[kMaxKeys];
        int count = 0;
        for (char* key = strtok(argv[i], "+"); key && count < kMaxKeys; key = strtok(NULL, "+"))
            keys[count++] = atoi(key);
        for (int k = 0; k < count; ++k) {
            org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)keys[k], 1);
            wl_display_roundtrip(display);
        }
        for (int k = count - 1; k >= 0; --k) {
            org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)keys[k], 0);
            wl_display_roundtrip(display);
        }
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_display_disconnect(display);
    return 0;
}
