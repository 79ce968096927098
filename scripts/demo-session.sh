# Sourced by run.sh when there is no X display: a virtual desktop with a few demo
# applications, two demo groups, and Corvane running over them.

demo_dir=${CORVANE_DEMO_DIR:-${TMPDIR:-/tmp}/corvane-demo}
rm -rf "$demo_dir"
mkdir -p "$demo_dir/data/applications" "$demo_dir/config/corvane" "$demo_dir/state"

demo_entry() { # id name exec class
    cat > "$demo_dir/data/applications/$1.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=$2
Exec=$3
StartupWMClass=$4
ENTRY
}
demo_entry corvane-demo-terminal "Terminal" "xterm -class DemoTerminal -geometry 80x24+40+60" DemoTerminal
demo_entry corvane-demo-editor "Editor" "xedit -geometry 520x360+560+60" Xedit
demo_entry corvane-demo-clock "Clock" "xclock -geometry 220x220+60+520" XClock
demo_entry corvane-demo-calculator "Calculator" "xcalc -geometry +400+480" XCalc

# Two groups, as a previous run of Corvane would have stored them.
work='{\"id\":\"6F1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D\",\"name\":\"Work\",\"bundleIDs\":[\"corvane-demo-terminal\",\"corvane-demo-editor\"]}'
personal='{\"id\":\"7A2B3C4D-5E6F-4B7C-9D8E-9FA0B1C2D3E4\",\"name\":\"Personal\",\"bundleIDs\":[\"corvane-demo-clock\",\"corvane-demo-calculator\"]}'
printf 'groups=bytes:"[%s,%s]"\n' "$work" "$personal" > "$demo_dir/config/corvane/corvane.conf"

export XDG_DATA_HOME=$demo_dir/data XDG_CONFIG_HOME=$demo_dir/config XDG_STATE_HOME=$demo_dir/state
exec 3> "$demo_dir/display.number"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$demo_dir/xvfb.log" 2>&1 &
session=($!)
exec 3>&-
trap 'kill "${session[@]}" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$demo_dir/display.number" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -d '[:space:]' < "$demo_dir/display.number")"
openbox --sm-disable >/dev/null 2>&1 &
session+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
# A session bus of the demo's own, for `corvane --groups` and `--select`.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
    session+=("$(echo "$bus" | sed -n 2p)")
fi
# A tray along the top edge, for Corvane's icon and menu.
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
session+=($!)
for app in "xterm -class DemoTerminal -geometry 80x24+40+60" "xedit -geometry 520x360+560+60" \
    "xclock -geometry 220x220+60+520" "xcalc -geometry +400+480"; do
    $app >/dev/null 2>&1 &
    session+=($!)
done

"$corvane" "$@" 2> >(tee "$demo_dir/corvane.log" >&2) &
session+=($!)
for _ in $(seq 100); do grep -q "Corvane is running" "$demo_dir/corvane.log" 2>/dev/null && break; sleep 0.1; done

# ImageMagick's import reads the screen as shown; xwd reads windows with colormaps of
# their own (Qt's) by their rectangles, and draws shaped-away corners black.
shot() { import -window root "$demo_dir/$1.png" 2>/dev/null && echo "  $demo_dir/$1.png"; }
cat <<TEXT
Corvane runs on the virtual display $DISPLAY with two groups:
  Alt+1  Work      (Terminal, Editor)
  Alt+2  Personal  (Clock, Calculator)
Showing a switch; screenshots:
TEXT
shot 1-all-windows
xdotool key alt+2 && sleep 1.5 && shot 2-personal
xdotool key alt+1 && sleep 1.5 && shot 3-work
# The group bar in its other places; the same choices the settings make.
set_bar() { "$corvane" --set "$1" && sleep 0.8; }
set_bar edge=bottom && shot 4-bar-bottom
set_bar edge=left && set_bar names=on && shot 5-bar-left-names
set_bar names=off && set_bar edge=top && set_bar fold=always && shot 6-bar-folded
set_bar fold=never
cat <<TEXT
Switch yourself:  DISPLAY=$DISPLAY xdotool key alt+2
            or:   DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS $corvane --select Personal
The group bar hangs from the top centre; click a group to switch, drag a group onto
another to reorder, drop a desktop entry on a group to add it. Move it:
                  DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS $corvane --set edge=bottom
The tray icon at the top right has the same menu a desktop user gets.
Take a look:      DISPLAY=$DISPLAY import -window root screen.png
Press Ctrl+C to stop the demo.
TEXT
wait "${session[-1]}"
