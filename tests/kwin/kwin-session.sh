#!/usr/bin/env bash
# Starts or stops the KDE Plasma Wayland session the kwin tests run in: a headless KWin
# (with Xwayland) on a session bus of its own. `start DIR` writes DIR/env, the variables a
# client of the session needs, one NAME=value a line; `stop DIR` ends it all.
set -euo pipefail
action=$1
dir=$2
mkdir -p "$dir"

if [ "$action" = stop ]; then
    # The session's process group, and the program KWin started: KWin 6 starts it in a
    # session of its own.
    pids=$(cat "$dir/pids" "$dir/announce.pid" 2>/dev/null || true)
    if [ -n "$pids" ]; then
        kill -TERM -- $pids 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 -- $pids 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL -- $pids 2>/dev/null || true
    fi
    rm -f "$dir/pids" "$dir/announce.pid" "$dir/env"
    exit 0
fi

kwin=$(command -v kwin_wayland) || { echo "kwin_wayland is not installed" >&2; exit 1; }
rm -f "$dir/kwin_wayland"
if ! version=$("$kwin" --version 2>/dev/null); then
    # The packaged binary carries a file capability that a container may refuse to run; a
    # plain copy has none. (KWin 6 finds its Qt platform plugin from its own path: there
    # the packaged binary runs.)
    cp "$kwin" "$dir/kwin_wayland"
    kwin=$dir/kwin_wayland
    version=$("$kwin" --version 2>/dev/null || true)
fi
major=$(sed -n 's/^kwin[_a-z]* \([0-9]*\)\..*/\1/p' <<<"$version")
major=${major:-5}

rm -rf "$dir/runtime" "$dir/home"
mkdir -p "$dir/runtime" "$dir/home"
chmod 700 "$dir/runtime"
socket=corvane-test-$$
# The session's own settings under DIR, never the user's. The tests press keys through
# KDE's fake input, and look at the screen: in this throwaway session KWin checks no
# client's right to either.
cat > "$dir/session.sh" <<SESSION
export HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/home/.config
export XDG_DATA_HOME=$dir/home/.local/share XDG_CACHE_HOME=$dir/home/.cache
export XDG_STATE_HOME=$dir/home/.local/state
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=$major KDE_FULL_SESSION=true
export LIBGL_ALWAYS_SOFTWARE=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
# What scripts print and their errors go to DIR/kwin.log.
export QT_LOGGING_RULES=kwin_scripting.debug=true
SESSION
# KWin starts the last argument with DISPLAY (Xwayland's) and WAYLAND_DISPLAY set: that
# program writes what the tests need and waits.
cat > "$dir/announce.sh" <<ANNOUNCE
#!/usr/bin/env bash
echo \$\$ > "$dir/announce.pid"
{ echo "DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS"; echo "WAYLAND_DISPLAY=\$WAYLAND_DISPLAY"
  echo "DISPLAY=\$DISPLAY"; env | grep -E '^(HOME|XDG_[A-Z_]+|KDE_[A-Z_]+)='; } > "$dir/env.partial"
mv "$dir/env.partial" "$dir/env"
exec sleep infinity
ANNOUNCE
chmod +x "$dir/announce.sh"
rm -f "$dir/env"
(
    . "$dir/session.sh"
    exec setsid dbus-run-session -- "$kwin" --virtual --xwayland --no-lockscreen \
        --no-kactivities --socket "$socket" --width 1280 --height 800 "$dir/announce.sh" \
        >"$dir/kwin.log" 2>&1
) &
echo "-$!" > "$dir/pids"

# Up once KWin's scripting answers over the bus (its name alone comes earlier).
for _ in $(seq 400); do
    if [ -s "$dir/env" ]; then
        bus=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$dir/env")
        DBUS_SESSION_BUS_ADDRESS=$bus gdbus call --session -d org.kde.KWin -o /Scripting \
            -m org.kde.kwin.Scripting.isScriptLoaded probe >/dev/null 2>&1 &&
            { echo "KWin session on $socket"; exit 0; }
    fi
    sleep 0.05
done
echo "KWin did not start" >&2
cat "$dir/kwin.log" >&2
kill -- $(cat "$dir/pids") 2>/dev/null || true
exit 1
