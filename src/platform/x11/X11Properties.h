#pragma once

#include <QString>
#include <xcb/xcb.h>

#include <utility>
#include <vector>

// Reading window properties, and the ICCCM and EWMH values Corvane sends and reads.
namespace corvane::x11 {

// WM_STATE (ICCCM 4.1.3.1); WM_CHANGE_STATE takes the iconic one.
inline constexpr quint32 kNormalState = 1;
inline constexpr quint32 kIconicState = 3;
// _NET_WM_STATE client messages: the action, and the source of the request (a pager
// or taskbar: something acting for the user).
inline constexpr quint32 kStateRemove = 0;
inline constexpr quint32 kStateAdd = 1;
inline constexpr quint32 kSourcePager = 2;
// _NET_WM_DESKTOP of a window shown on every desktop.
inline constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// The 32-bit values of a property; empty when it is absent or has another format.
std::vector<quint32> values32(const xcb_get_property_reply_t* property);
// An 8-bit property as text, up to its first NUL byte.
QString text8(const xcb_get_property_reply_t* property);
// WM_CLASS: the instance and the class name, each ending in a NUL byte.
std::pair<QString, QString> wmClassNames(const xcb_get_property_reply_t* property);

} // namespace corvane::x11
