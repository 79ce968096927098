#!/usr/bin/env bash
# Starts or stops the X session the x11 tests run in: Xvfb on a free display number and
# a window manager (openbox unless named). `start DIR [WM]` writes DIR/display (e.g. ":3")
# and DIR/pids; `stop DIR` ends both. The session has four desktops and nothing but the
# window manager on screen (no panels or toolbars of its own).
set -euo pipefail
action=$1
dir=$2
wm=${3:-openbox}
mkdir -p "$dir"

if [ "$action" = stop ]; then
    # The window manager's whole process group (helpers such as a session bus too).
    [ -f "$dir/pids" ] && kill -- $(cat "$dir/pids") 2>/dev/null || true
    rm -f "$dir/pids" "$dir/display"
    exit 0
fi

command -v "$wm" >/dev/null || { echo "window manager $wm is not installed" >&2; exit 1; }

# Each window manager with its own settings under DIR, never the user's.
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
# No window manager here serves a screen reader: the GTK ones must not look for an
# accessibility bus at start (over a session bus that, where dbus-x11 is installed, they
# would launch through the very X server they may hold grabbed).
export NO_AT_BRIDGE=1
mkdir -p "$XDG_CONFIG_HOME"
case $wm in
openbox)
    command=(openbox --sm-disable) ;;
xfwm4)
    # Its settings come from xfconf, over a session bus.
    command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
fluxbox)
    mkdir -p "$HOME/.fluxbox"
    # No wallpaper (without an image viewer fluxbox puts up an error window instead), and
    # no tray of its own in the hidden toolbar: the tests start their own.
    echo 'background: none' > "$HOME/.fluxbox/overlay"
    printf '%s\n' 'session.screen0.toolbar.visible: false' 'session.screen0.workspaces: 4' \
        'session.screen0.toolbar.tools: workspacename, iconbar, clock' \
        "session.styleOverlay: $HOME/.fluxbox/overlay" > "$HOME/.fluxbox/init"
    command=(fluxbox -rc "$HOME/.fluxbox/init") ;;
icewm)
    mkdir -p "$HOME/.icewm"
    printf '%s\n' 'ShowTaskBar=0' 'WorkspaceNames=" 1 ", " 2 ", " 3 ", " 4 "' \
        > "$HOME/.icewm/preferences"
    command=(env ICEWM_PRIVCFG="$HOME/.icewm" icewm) ;;
metacity | marco)
    # Their settings come from GSettings: kept in memory, defaults only.
    command=(env GSETTINGS_BACKEND=memory "$wm" --sm-disable) ;;
mutter)
    # GNOME's window manager; it asks the session type, and wants a session bus.
    command=(env GSETTINGS_BACKEND=memory XDG_SESSION_TYPE=x11
        dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
gnome-shell)
    # GNOME's X11 session: the Shell as window manager and compositor, with its top bar.
    # It will not start without a system bus (one more bus daemon, private to the session,
    # stands in) and takes its settings from dconf under HOME; --unsafe-mode lets the start
    # below close the overview the Shell opens at start, through org.gnome.Shell.Eval.
    mkdir -p "$dir/runtime" "$HOME/.local/share/gnome-shell"
    chmod 700 "$dir/runtime"
    # Told once per user that it cannot lock the screen without a display manager.
    touch "$HOME/.local/share/gnome-shell/lock-warning-shown"
    cat > "$dir/gnome-shell.sh" <<SHELL
#!/usr/bin/env bash
exec 3< <(exec dbus-daemon --session --nofork --address=unix:path=$dir/system-bus --print-address)
read -r -u 3 DBUS_SYSTEM_BUS_ADDRESS
exec 3<&-
export DBUS_SYSTEM_BUS_ADDRESS
# The tests' pointer starts in the top-left corner, where the hot corner would open the
# overview; no banners over the top centre, no welcome tour.
gsettings set org.gnome.desktop.interface enable-hot-corners false
gsettings set org.gnome.desktop.notifications show-banners false
gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
gsettings set org.gnome.desktop.background picture-options "'none'"
echo "\$DBUS_SESSION_BUS_ADDRESS" > $dir/session-bus
exec gnome-shell --x11 --replace --sm-disable --unsafe-mode
SHELL
    chmod +x "$dir/gnome-shell.sh"
    rm -f "$dir/session-bus"
    command=(env XDG_RUNTIME_DIR="$dir/runtime" XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=GNOME
        dbus-run-session -- "$dir/gnome-shell.sh") ;;
kwin_x11)
    # Plasma's window manager, with its own settings under HOME and a session bus for its
    # services (global shortcuts among them).
    command=(env QT_QPA_PLATFORM=xcb dbus-run-session -- kwin_x11 --replace) ;;
i3)
    # A tiling window manager, with a configuration of its own that holds no bar (the tests
    # start their own tray) and no key bindings; without one, i3 runs its first-run wizard.
    mkdir -p "$XDG_CONFIG_HOME/i3"
    printf '%s\n' '# i3 config file (v4)' 'font pango:monospace 8' > "$XDG_CONFIG_HOME/i3/config"
    command=(i3) ;;
bspwm)
    # A tiling window manager that takes its desktops from its configuration, a script
    # it runs at start; without one it makes a single desktop.
    mkdir -p "$XDG_CONFIG_HOME/bspwm"
    printf '%s\n' '#!/bin/sh' 'bspc monitor -d 1 2 3 4' > "$XDG_CONFIG_HOME/bspwm/bspwmrc"
    chmod +x "$XDG_CONFIG_HOME/bspwm/bspwmrc"
    command=(bspwm) ;;
wmaker)
    # Window Maker keeps its settings in a GNUstep folder, here under HOME: its start
    # script copies the system's defaults there, so it asks nothing at a first start.
    # Nothing of an earlier session restored or launched.
    command=(env WMAKER_USER_ROOT="$HOME/GNUstep" wmaker --no-autolaunch --dont-restore) ;;
*)
    command=("$wm") ;;
esac

# Runs an X client on the session's display, for at most a few seconds: a server that a
# stuck client holds grabbed must fail the start, not hang it.
on_display() { DISPLAY=$display timeout 5 "$@"; }

# wait_until SECONDS COMMAND...: true once the command succeeds, tried until SECONDS have
# passed.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -lt $deadline ]; do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

announced() { on_display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
has_desktops() { on_display xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q '= [2-9]'; }

# Starts Xvfb on a free display and the window manager on it; true once the window
# manager has announced itself. (Now and then a server that just ended still holds its
# display number for a moment: the caller tries again.)
start_session() {
    # Xvfb picks a free display itself and writes its number to the given descriptor.
    rm -f "$dir/display.number"
    exec 3> "$dir/display.number"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    wait_until 5 test -s "$dir/display.number" ||
        { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    display=":$(tr -d '[:space:]' < "$dir/display.number")"

    DISPLAY=$display setsid "${command[@]}" >"$dir/wm.log" 2>&1 &
    manager=$!
    echo "$xvfb -$manager" > "$dir/pids"
    # The tests need a running window manager: wait until it has announced itself (on a
    # loaded machine that may take a while; a started one answers in well under a second).
    wait_until 30 announced && return 0
    kill -- $(cat "$dir/pids") 2>/dev/null || true
    return 1
}

start_session || start_session || { echo "$wm did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
# Four desktops, whatever the window manager's default (i3 makes workspaces as they are
# used, and has no fixed number; dwm has tags, which it does not announce as desktops).
if [ "$wm" != i3 ] && [ "$wm" != dwm ]; then
    on_display wmctrl -n 4 || true
    wait_until 5 has_desktops || true
    # On the first of them (Window Maker goes to each desktop it adds).
    on_display wmctrl -s 0 || true
fi
# The Shell opens the overview over the desktop as it starts: closed once the start is over.
if [ "$wm" = gnome-shell ]; then
    shell_eval() {
        DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/session-bus") timeout 5 gdbus call --session \
            -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1"
    }
    on_desktop() {
        shell_eval 'const started = !Main.layoutManager._startingUp;
            if (started)
                Main.overview.hide();
            started && !Main.overview.visible' 2>/dev/null | grep -q "'true'"
    }
    wait_until 30 on_desktop || { echo "the Shell did not settle on the desktop" >&2; exit 1; }
fi
echo "$display" > "$dir/display"
echo "X session on $display (Xvfb $xvfb, $wm $manager)"
