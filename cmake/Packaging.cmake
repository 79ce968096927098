# The Debian package, made by `cpack -G DEB` in a build folder (scripts/package.sh).
set(CORVANE_PACKAGE_MAINTAINER "The Corvane developers <maintainers@corvane.io>"
    CACHE STRING "Who the Debian package names as its maintainer")

set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps one group of applications on screen")
set(CPACK_PACKAGE_HOMEPAGE_URL https://corvane.io/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane sorts your applications into named groups and keeps one group on screen at a \
time: switching to a group (Alt+1 to Alt+9, the group bar or the tray menu) brings its \
running applications back, puts one in front and minimises every other application. The \
group bar sits at the top centre of the screen or floats on an edge; applications are added \
by dragging them onto it. Runs on X11, and on the Wayland sessions of KDE Plasma and \
GNOME.")
# The libraries come from the program itself; what it needs besides them is the icon
# theme its icon goes into. A session bus lets `corvane --select` and a second start
# reach the running Corvane; without one it still runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
# From Qt 6.5 on, Qt's X11 platform plugin (Corvane's windows on X11, and on GNOME under
# Wayland) will not load without the cursor library, which Qt's own packages leave out.
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libxcb-cursor0")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11")

include(CPack)
