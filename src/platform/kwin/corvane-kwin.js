// Runs inside KWin for Corvane: tells Corvane about the windows, and carries out what
// Corvane asks. It decides nothing itself. Corvane fills in the two names below before
// it loads the script, and loads it afresh at each start.
var SERVICE = "@SERVICE@";
var WAKE = "@WAKE@";
var PATH = "/io/corvane/Corvane/KWin";
var INTERFACE = "io.corvane.Corvane.KWin";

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
        desktop: window.onAllDesktops ? -1 : window.desktop,
        x11: window.windowId !== undefined,
        above: window.keepAbove,
        frame: [window.frameGeometry.x, window.frameGeometry.y,
                window.frameGeometry.width, window.frameGeometry.height]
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
    window.desktopChanged.connect(changed);
    window.skipTaskbarChanged.connect(changed);
    window.keepAboveChanged.connect(changed);
    window.frameGeometryChanged.connect(changed);
}

function windowsById() {
    var byId = {};
    var windows = workspace.clientList();
    for (var i = 0; i < windows.length; ++i)
        byId[idOf(windows[i])] = windows[i];
    return byId;
}

function listAll() {
    var facts = [];
    var windows = workspace.clientList();
    for (var i = 0; i < windows.length; ++i)
        facts.push(factsOf(windows[i]));
    var active = workspace.activeClient;
    tell({kind: "list", windows: facts, active: active ? idOf(active) : "",
          desktop: workspace.currentDesktop});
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
        workspace.activeClient = byId[orders.activate];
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

var existing = workspace.clientList();
for (var i = 0; i < existing.length; ++i)
    follow(existing[i]);
workspace.clientAdded.connect(function (window) {
    follow(window);
    tell({kind: "added", window: factsOf(window)});
});
workspace.clientRemoved.connect(function (window) {
    tell({kind: "removed", id: idOf(window)});
});
workspace.clientActivated.connect(function (window) {
    tell({kind: "activated", id: window ? idOf(window) : ""});
});
workspace.currentDesktopChanged.connect(function () {
    tell({kind: "desktop", desktop: workspace.currentDesktop});
});
listAll();
