#!/usr/bin/env bash
# Starts or stops the GNOME Wayland session the gnome tests run in: a headless GNOME Shell
# (with Xwayland) on a session bus of its own, with Corvane's extension installed from
# this repository and switched on. `start DIR` writes DIR/env, the variables a client of
# the session needs, one NAME=value a line; `stop DIR` ends it all.
# CORVANE_GNOME_NO_EXTENSION=1 starts the session without the extension, as on a desktop
# where it was never installed.
set -euo pipefail
action=$1
dir=$2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

if [ "$action" = stop ]; then
    if [ -f "$dir/pids" ]; then
        group=$(cat "$dir/pids")
        kill -TERM -- "$group" 2>/dev/null || true
        # Gone before the next start looks for a free X display and Wayland socket.
        for _ in $(seq 100); do
            kill -0 -- "$group" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL -- "$group" 2>/dev/null || true
    fi
    rm -f "$dir/pids" "$dir/env"
    exit 0
fi

command -v gnome-shell >/dev/null || { echo "gnome-shell is not installed" >&2; exit 1; }
extension_source=$(cd "$(dirname "$0")/../../src/platform/gnome/extension/corvane@corvane.io" && pwd)
uuid=corvane@corvane.io

rm -rf "$dir/runtime" "$dir/home"
mkdir -p "$dir/runtime" "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.local/state" \
    "$dir/home/.cache"
chmod 700 "$dir/runtime"
# Without a display manager the Shell says once per user that it cannot lock the screen:
# this user has been told.
mkdir -p "$dir/home/.local/share/gnome-shell"
touch "$dir/home/.local/share/gnome-shell/lock-warning-shown"
if [ "${CORVANE_GNOME_NO_EXTENSION:-}" != 1 ]; then
    # As a user's source run installs it: in the form this Shell loads.
    "$extension_source/../install.sh" "$dir/home/.local/share/gnome-shell/extensions"
fi
socket=corvane-test-$$

# The session's own settings under DIR, never the user's.
cat > "$dir/session.sh" <<SESSION
export HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/home/.config
export XDG_DATA_HOME=$dir/home/.local/share XDG_CACHE_HOME=$dir/home/.cache
export XDG_STATE_HOME=$dir/home/.local/state
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME LIBGL_ALWAYS_SOFTWARE=1
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
SESSION

# Runs on the session bus that dbus-run-session made. The Shell will not start without a
# system bus; one more bus daemon, private to the session, stands in for it.
cat > "$dir/shell.sh" <<SHELL
#!/usr/bin/env bash
set -euo pipefail
exec 3< <(exec dbus-daemon --session --nofork --address=unix:path=$dir/system_bus_socket \
    --print-address)
read -r -u 3 system_bus
exec 3<&-
export DBUS_SYSTEM_BUS_ADDRESS=\$system_bus
# Ours switched on (or, without it, no one's), and no welcome tour over the desktop.
gsettings set org.gnome.shell enabled-extensions "['$uuid']"
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
# A plain background: Shell 51 loads the picture in a sandboxed image loader, which cannot
# start in a container, and its start waits on the picture for good.
gsettings set org.gnome.desktop.background picture-options "'none'"
# The tests' pointer starts in the top-left corner, where the Shell's hot corner would open
# the overview over the windows at its first move.
gsettings set org.gnome.desktop.interface enable-hot-corners false
# No banners over the top centre (a test client asking to be activated gets "… is ready").
gsettings set org.gnome.desktop.notifications show-banners false
{ echo "DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS"
  echo "DBUS_SYSTEM_BUS_ADDRESS=\$DBUS_SYSTEM_BUS_ADDRESS"
  echo "WAYLAND_DISPLAY=$socket"
  env | grep -E '^(HOME|XDG_[A-Z_]+)='; } > "$dir/env.partial"
# --unsafe-mode lets the tests look at the Shell through org.gnome.Shell.Eval and take
# screenshots: only ever in this throwaway test session, never in a user's.
exec gnome-shell --headless --wayland --virtual-monitor 1280x800 --wayland-display=$socket \
    --unsafe-mode
SHELL
chmod +x "$dir/shell.sh"
rm -f "$dir/env" "$dir/env.partial"
(
    . "$dir/session.sh"
    exec setsid dbus-run-session -- "$dir/shell.sh" >"$dir/shell.log" 2>&1
) &
echo "-$!" > "$dir/pids"

fail() {
    echo "$1" >&2
    cat "$dir/shell.log" >&2
    "$0" stop "$dir"
    exit 1
}

shell_eval() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1"
}

# Up once the extension answers over the bus, even if only to say that the caller is not
# Corvane; without it, once the Shell does.
ready=
for _ in $(seq 600); do
    if [ -s "$dir/env.partial" ]; then
        export DBUS_SESSION_BUS_ADDRESS=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$dir/env.partial")
        if [ "${CORVANE_GNOME_NO_EXTENSION:-}" = 1 ]; then
            shell_eval 1 2>/dev/null | grep -q true && { ready=1; break; }
        else
            answer=$(gdbus call --session -d org.gnome.Shell -o /io/corvane/Corvane/Shell \
                -m io.corvane.Corvane.Shell1.GetVersion 2>&1 || true)
            case $answer in
                *uint32*|*io.corvane.Corvane.Shell1.Error.AccessDenied*) ready=1; break ;;
            esac
        fi
    fi
    sleep 0.05
done
[ -n "$ready" ] || fail "GNOME Shell did not start"

# The Shell opens the overview as a session starts, and once started tells root, in a
# banner that stays while no one touches a key, that it runs as root: over the top
# centre, where Corvane's bar goes. The tests start on the desktop, with nothing over it.
# The overview is closed only once the start is over: Shell 51 never ends a start whose
# overview was closed while it opened.
settled=
for _ in $(seq 200); do
    shell_eval 'const started = !Main.layoutManager._startingUp;
        if (started) {
            Main.messageTray.getSources().forEach(source => source.destroy());
            Main.overview.hide();
        }
        started && !Main.overview.visible' | grep -q "'true'" &&
        { settled=1; break; }
    sleep 0.05
done
[ -n "$settled" ] || fail "the Shell did not settle on the desktop"

# Xwayland, for X11 clients such as Corvane's bar: its display and key, as the Shell has
# them; an X client that cannot connect means a broken session.
x_variable() {
    shell_eval "imports.gi.GLib.getenv('$1') || ''" | sed -n "s/^(true, '\"\(.*\)\"')$/\1/p"
}
display=$(x_variable DISPLAY)
xauthority=$(x_variable XAUTHORITY)
if [ -n "$display" ]; then
    DISPLAY=$display XAUTHORITY=$xauthority xdpyinfo >/dev/null 2>&1 ||
        fail "Xwayland on $display does not answer"
fi
{ cat "$dir/env.partial"; echo "DISPLAY=$display"; echo "XAUTHORITY=$xauthority"; } > "$dir/env"
rm -f "$dir/env.partial"
echo "GNOME Shell session on $socket${display:+, Xwayland on $display}"
