# Sourced by run.sh when there is no X display: a virtual desktop with a few demo
# applications and Corvane starting there for the first time, as for a new user. The
# onboarding makes two groups of them, then a switch is shown.

# A private folder of its own each time (a fixed name in /tmp could be a link another user
# put there), unless CORVANE_DEMO_DIR names one.
if [ -n "${CORVANE_DEMO_DIR:-}" ]; then
    demo_dir=$CORVANE_DEMO_DIR
else
    demo_dir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-demo.XXXXXX")
fi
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
# xdotool's search fails when a window goes away while it walks the tree, which Qt's
# short-lived windows do at start: ask again, for up to 10 s.
find_window() { # xdotool search arguments...
    local id
    for _ in $(seq 50); do
        id=$(xdotool search "$@" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.2
    done
    return 1
}
# One after the other, each shown before the next starts, so the onboarding lists them
# in this order.
for app in "DemoTerminal xterm -class DemoTerminal -geometry 80x24+40+60" \
    "Xedit xedit -geometry 520x360+560+60" "XClock xclock -geometry 220x220+60+520" \
    "XCalc xcalc -geometry +400+480"; do
    read -r class command <<< "$app"
    $command >/dev/null 2>&1 &
    session+=($!)
    find_window --onlyvisible --class "$class" >/dev/null || true
done

"$corvane" "$@" 2> >(tee "$demo_dir/corvane.log" >&2) &
session+=($!)
for _ in $(seq 100); do grep -q "Corvane is running" "$demo_dir/corvane.log" 2>/dev/null && break; sleep 0.1; done

# ImageMagick's import reads the screen as shown; xwd reads windows with colormaps of
# their own (Qt's) by their rectangles, and draws shaped-away corners black.
shot() { import -window root "$demo_dir/$1.png" 2>/dev/null && echo "  $demo_dir/$1.png"; }
# The onboarding, gone through as a new user would: its buttons and ticks are clicked
# where its fixed 640 x 520 window has them.
onboarding=$(find_window --onlyvisible --name '^Welcome to Corvane$')
click() { xdotool mousemove --window "$onboarding" "$1" "$2" click 1 && sleep 0.4; }
cat <<TEXT
Corvane runs on the virtual display $DISPLAY, started for the first time. Going through
its onboarding, then showing a switch; screenshots:
TEXT
sleep 0.5 && shot 1-onboarding-welcome
click 576 489 # Get started
# Terminal and Editor into the first group, Clock and Calculator into the second.
click 451 157 && click 451 189 && click 541 221 && click 541 253
shot 2-onboarding-groups
click 554 489 # Make these groups
xdotool key alt+2 && sleep 1.5 && shot 3-onboarding-try-it
click 576 489 # Done
xdotool key alt+1 && sleep 1.5 && shot 4-work
xdotool key alt+2 && sleep 1.5 && shot 5-personal
# The group bar in its other places; the same choices the settings make.
set_bar() { "$corvane" --set "$1" && sleep 0.8; }
set_bar edge=bottom && shot 6-bar-bottom
set_bar edge=left && set_bar names=on && shot 7-bar-left-names
set_bar names=off && set_bar edge=top && set_bar fold=always && shot 8-bar-folded
set_bar fold=never
cat <<TEXT
The onboarding made two groups:
  Alt+1  Work      (Terminal, Editor)
  Alt+2  Personal  (Clock, Calculator)
TEXT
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
