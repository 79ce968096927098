// Runs inside KWin for Corvane: tells Corvane about the windows, and carries out what
// Corvane asks. It decides nothing itself. Corvane fills in the two names and its process
// below before it loads the script, and loads it afresh at each start.
var SERVICE = "@SERVICE@";
var WAKE = "@WAKE@";
var CORVANE_PID = Number("@PID@");
var PATH = "/io/corvane/Corvane/KWin";
var INTERFACE = "io.corvane.Corvane.KWin";

// KWin 6 renamed the window API of KWin 5 and dropped the old names: the same script runs
// on both, using the names that this KWin has.
var KWIN6 = typeof workspace.windowList === "function";
var windowList = KWIN6 ? function () { return workspace.windowList(); }
                       : function () { return workspace.clientList(); };
var windowAdded = KWIN6 ? workspace.windowAdded : workspace.clientAdded;
var windowRemoved = KWIN6 ? workspace.windowRemoved : workspace.clientRemoved;
var windowActivated = KWIN6 ? workspace.windowActivated : workspace.clientActivated;

function activeWindow() {
    return KWIN6 ? workspace.activeWindow : workspace.activeClient;
}

function activate(window) {
    if (KWIN6)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
}

// KWin 5 numbers desktops from 1; KWin 6 hands out desktop objects, which keep that number.
function desktopNumber(desktop) {
    return typeof desktop === "number" ? desktop : desktop.x11DesktopNumber;
}

function desktopOf(window) {
    if (window.onAllDesktops)
        return -1;
    if (!KWIN6)
        return window.desktop;
    return window.desktops.length > 0 ? desktopNumber(window.desktops[0]) : -1;
}

// KWin 6 gives a script no X11 property of a window; the class its wrapper names does.
function isX11(window) {
    return KWIN6 ? /^KWin::X11Window\b/.test(String(window)) : window.windowId !== undefined;
}

// KWin 6 lists the windows it only draws (menus, tooltips, its own) beside those it
// manages; Corvane has nothing to do with them.
function managed(window) {
    return window.managed !== false;
}

// One of Corvane's bar panels, which Corvane's window rule keeps above and unfocused. KWin
// reads a rule written just before a panel maps only a moment later, so the script keeps
// them so as well, from the first frame.
function isPanel(window) {
    return window.pid === CORVANE_PID && /^Corvane bar \d+$/.test(String(window.caption));
}

function keepAsPanel(window) {
    window.keepAbove = true;
    window.skipTaskbar = true;
    window.skipPager = true;
    window.skipSwitcher = true;
    window.onAllDesktops = true;
}

function idOf(window) {
    return String(window.internalId);
}

function factsOf(window) {
    return {
        id: idOf(window),
        desktopFile: String(window.desktopFileName || ""),
        windowClass: String(window.resourceClass || ""),
        instance: String(window.resourceName || ""),
        pid: window.pid,
        title: String(window.caption || ""),
        minimised: window.minimized,
        normal: window.normalWindow || window.dialog,
        skipTaskbar: window.skipTaskbar,
        desktop: desktopOf(window),
        x11: isX11(window),
        above: window.keepAbove,
        // Whole pixels: under a fractional scale KWin places windows at fractions of one.
        frame: [Math.round(window.frameGeometry.x), Math.round(window.frameGeometry.y),
                Math.round(window.frameGeometry.width), Math.round(window.frameGeometry.height)]
    };
}

function tell(event) {
    callDBus(SERVICE, PATH, INTERFACE, "event", JSON.stringify(event));
}

function follow(window) {
    var changed = function () {
        tell({kind: "changed", window: factsOf(window)});
    };
    window.minimizedChanged.connect(changed);
    window.captionChanged.connect(changed);
    window.desktopFileNameChanged.connect(changed);
    (KWIN6 ? window.desktopsChanged : window.desktopChanged).connect(changed);
    window.skipTaskbarChanged.connect(changed);
    window.keepAboveChanged.connect(changed);
    window.frameGeometryChanged.connect(changed);
}

function windowsById() {
    var byId = {};
    var windows = windowList();
    for (var i = 0; i < windows.length; ++i) {
        if (managed(windows[i]))
            byId[idOf(windows[i])] = windows[i];
    }
    return byId;
}

function listAll() {
    var facts = [];
    var windows = windowList();
    for (var i = 0; i < windows.length; ++i) {
        if (managed(windows[i]))
            facts.push(factsOf(windows[i]));
    }
    var active = activeWindow();
    tell({kind: "list", windows: facts, active: active ? idOf(active) : "",
          desktop: desktopNumber(workspace.currentDesktop)});
}

function carryOut(orders) {
    var byId = windowsById();
    var each = function (ids, act) {
        if (!Array.isArray(ids))
            return;
        for (var i = 0; i < ids.length; ++i) {
            var window = byId[String(ids[i])];
            if (window)
                act(window);
        }
    };
    each(orders.minimise, function (window) { window.minimized = true; });
    // Shown again without activating: the front window is Corvane's separate choice.
    each(orders.restore, function (window) { window.minimized = false; });
    if (typeof orders.activate === "string" && byId[orders.activate])
        activate(byId[orders.activate]);
    // Corvane's own panels: where the bar puts them, on every desktop.
    if (Array.isArray(orders.place)) {
        for (var i = 0; i < orders.place.length; ++i) {
            var place = orders.place[i];
            var window = byId[String(place.id)];
            if (window && typeof place.x === "number" && typeof place.y === "number") {
                var geometry = window.frameGeometry;
                window.frameGeometry = {x: place.x, y: place.y,
                                        width: geometry.width, height: geometry.height};
                window.onAllDesktops = true;
            }
        }
    }
    if (orders.list)
        listAll();
    tell({kind: "done", serial: orders.serial});
}

// A script cannot be called over D-Bus: Corvane wakes it through this shortcut, which
// has no key, and the script asks for what to do.
registerShortcut(WAKE, "Corvane: carry out a switch", "", function () {
    callDBus(SERVICE, PATH, INTERFACE, "takeOrders", function (text) {
        var orders;
        try {
            orders = JSON.parse(text);
        } catch (error) {
            return;
        }
        if (orders && typeof orders === "object")
            carryOut(orders);
    });
});

// The window the user last had active, never a panel: given the activation back when KWin
// hands it to a panel.
var lastActive = activeWindow();

var existing = windowList();
for (var i = 0; i < existing.length; ++i) {
    if (managed(existing[i]))
        follow(existing[i]);
}
windowAdded.connect(function (window) {
    if (!managed(window))
        return;
    if (isPanel(window))
        keepAsPanel(window);
    follow(window);
    tell({kind: "added", window: factsOf(window)});
});
// Told of every window: one KWin no longer manages as it goes may have been announced.
windowRemoved.connect(function (window) {
    tell({kind: "removed", id: idOf(window)});
});
windowActivated.connect(function (window) {
    if (window && isPanel(window)) {
        if (lastActive && lastActive !== window && windowList().indexOf(lastActive) >= 0)
            activate(lastActive);
        return;
    }
    lastActive = window;
    tell({kind: "activated", id: window ? idOf(window) : ""});
});
workspace.currentDesktopChanged.connect(function () {
    tell({kind: "desktop", desktop: desktopNumber(workspace.currentDesktop)});
});
listAll();
