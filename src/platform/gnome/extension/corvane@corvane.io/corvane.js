// Runs inside GNOME Shell for Corvane: tells Corvane about the windows, carries out what
// Corvane asks, and passes on the group keys. It decides nothing itself: which windows
// make a group, and what a switch does, stay Corvane's.
//
// One source for every Shell version: an ES module, imported statically by the entry of
// GNOME 45 and later and dynamically by the entry of GNOME 43 and 44. What differs
// between them (where Main, Meta and Shell come from, how settings are had) is handed in.

import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import St from 'gi://St';

const VERSION = 1;
const BUS_NAME = 'io.corvane.Corvane';
const OBJECT_PATH = '/io/corvane/Corvane/Shell';
const INTERFACE = 'io.corvane.Corvane.Shell1';
const ACCESS_DENIED = `${INTERFACE}.Error.AccessDenied`;
const INVALID_ARGS = `${INTERFACE}.Error.InvalidArgs`;
const FAILED = `${INTERFACE}.Error.Failed`;

// More windows than anyone has: a longer list is a peer gone wrong, not a switch.
const MAX_IDS = 10000;
const GROUPS = 9;
// A window dragged or resized moves on every frame; Corvane needs where it ends up.
const FRAME_DELAY_MS = 100;
// Corvane's menu in the top bar: more items than a menu can show is a peer gone wrong.
const MAX_MENU_ITEMS = 200;
const MAX_MENU_TEXT = 1000;
const STATUS_ROLE = 'corvane';

const INTERFACE_XML = `
<node>
  <interface name="${INTERFACE}">
    <method name="GetVersion">
      <arg type="u" direction="out" name="version"/>
    </method>
    <method name="ListWindows">
      <arg type="aa{sv}" direction="out" name="windows"/>
    </method>
    <method name="GetWorkspace">
      <arg type="i" direction="out" name="index"/>
    </method>
    <method name="Minimize">
      <arg type="at" direction="in" name="ids"/>
    </method>
    <method name="Unminimize">
      <arg type="at" direction="in" name="ids"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
    </method>
    <method name="Place">
      <arg type="t" direction="in" name="id"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
    <method name="BindShortcuts">
      <arg type="au" direction="in" name="groups"/>
      <arg type="au" direction="out" name="refused"/>
    </method>
    <method name="UnbindShortcuts">
      <arg type="au" direction="in" name="groups"/>
    </method>
    <method name="SetStatusMenu">
      <arg type="u" direction="in" name="serial"/>
      <arg type="a(sbbb)" direction="in" name="items"/>
    </method>
    <signal name="WindowOpened">
      <arg type="a{sv}" name="window"/>
    </signal>
    <signal name="WindowChanged">
      <arg type="a{sv}" name="window"/>
    </signal>
    <signal name="WindowClosed">
      <arg type="t" name="id"/>
    </signal>
    <signal name="WindowActivated">
      <arg type="t" name="id"/>
    </signal>
    <signal name="WorkspaceChanged">
      <arg type="i" name="index"/>
    </signal>
    <signal name="ShortcutPressed">
      <arg type="u" name="group"/>
    </signal>
    <signal name="StatusMenuChosen">
      <arg type="u" name="serial"/>
      <arg type="u" name="index"/>
    </signal>
  </interface>
</node>`;

class InvalidArgs extends Error {}

function checkIds(ids) {
    if (ids.length > MAX_IDS)
        throw new InvalidArgs(`at most ${MAX_IDS} windows at once, not ${ids.length}`);
}

export class CorvaneShell {
    // main, meta and shell: the Shell's Main module and the Meta and Shell libraries as
    // the running Shell has them; panelMenu and popupMenu: its PanelMenu and PopupMenu
    // modules; settings: this extension's Gio.Settings; path: the extension's folder.
    constructor({main, meta, shell, panelMenu, popupMenu, settings, path}) {
        this._Main = main;
        this._Meta = meta;
        this._Shell = shell;
        this._PanelMenu = panelMenu;
        this._PopupMenu = popupMenu;
        this._settings = settings;
        this._iconPath = GLib.build_filenamev([path, 'corvane-symbolic.svg']);
        this._indicator = null;
        this._tracker = shell.WindowTracker.get_default();
        this._typeNames = new Map([
            [meta.WindowType.NORMAL, 'normal'],
            [meta.WindowType.DESKTOP, 'desktop'],
            [meta.WindowType.DOCK, 'dock'],
            [meta.WindowType.DIALOG, 'dialog'],
            [meta.WindowType.MODAL_DIALOG, 'modal-dialog'],
            [meta.WindowType.TOOLBAR, 'toolbar'],
            [meta.WindowType.MENU, 'menu'],
            [meta.WindowType.UTILITY, 'utility'],
            [meta.WindowType.SPLASHSCREEN, 'splashscreen'],
        ]);

        this._owner = null;
        this._windows = new Map(); // id → Meta.Window
        this._announced = new Set(); // the windows Corvane was told of
        this._windowHandlers = new Map(); // Meta.Window → [handler id]
        this._sent = new Map(); // id → the facts last sent, to leave out changes of nothing
        this._changed = new Set();
        this._changedIdle = 0;
        this._moved = new Set();
        this._movedTimeout = 0;
        this._focusId = 0;
        this._bound = new Set(); // group numbers whose keys are ours
        this._handlers = [];
        this._destroyed = false;

        for (const window of global.display.list_all_windows()) {
            if (this._follow(window))
                this._announced.add(window);
        }
        const focus = global.display.focus_window;
        this._focusId = focus ? focus.get_id() : 0;

        this._connect(global.display, 'window-created', (display, window) => {
            // A Wayland window exists before its app has named it and titled it: it is
            // announced once shown. An X11 window comes with its properties, and may
            // start minimised, never shown.
            if (this._follow(window) &&
                window.get_client_type() === meta.WindowClientType.X11)
                this._announce(window);
        });
        this._connect(global.display, 'notify::focus-window', () => {
            const window = global.display.focus_window;
            const id = window ? window.get_id() : 0;
            if (id === this._focusId)
                return;
            this._focusId = id;
            this._emit('WindowActivated', new GLib.Variant('(t)', [id]));
        });
        this._connect(global.workspace_manager, 'active-workspace-changed', () => {
            const index = global.workspace_manager.get_active_workspace_index();
            this._emit('WorkspaceChanged', new GLib.Variant('(i)', [index]));
        });

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);

        // Only the running Corvane, the owner of its name, may steer the windows or hear
        // of them: their titles are no business of other programs on the bus.
        this._watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._setOwner(owner),
            () => this._setOwner(null));
    }

    destroy() {
        this._destroyed = true;
        if (this._watch) {
            Gio.bus_unwatch_name(this._watch);
            this._watch = 0;
        }
        this._dbus.unexport();
        this._unbindAll();
        this._removeStatusMenu();
        for (const [object, id] of this._handlers)
            object.disconnect(id);
        this._handlers = [];
        for (const window of [...this._windowHandlers.keys()])
            this._forget(window);
        if (this._changedIdle)
            GLib.source_remove(this._changedIdle);
        if (this._movedTimeout)
            GLib.source_remove(this._movedTimeout);
        this._changedIdle = this._movedTimeout = 0;
        this._owner = null;
    }

    // The keys are held for one Corvane: a new one, or none, starts without them.
    _setOwner(owner) {
        owner = owner || null;
        if (owner === this._owner)
            return;
        this._unbindAll();
        this._removeStatusMenu();
        this._owner = owner;
        this._sent.clear();
    }

    _connect(object, signal, callback) {
        this._handlers.push([object, object.connect(signal, (...args) => {
            try {
                callback(...args);
            } catch (error) {
                logError(error, `Corvane: ${signal}`);
            }
        })]);
    }

    // Windows the Shell draws on its own (menus, tooltips, drag icons) are no app's.
    _follow(window) {
        if (window.is_override_redirect() || this._windowHandlers.has(window))
            return false;
        const id = window.get_id();
        this._windows.set(id, window);
        const changed = () => this._noteChange(window);
        const moved = () => this._noteMove(window);
        const shown = () => this._announce(window);
        const ids = [
            'notify::minimized', 'notify::title', 'notify::above', 'notify::skip-taskbar',
            'notify::wm-class', 'notify::gtk-application-id', 'workspace-changed',
        ].map(signal => window.connect(signal, changed));
        ids.push(window.connect('position-changed', moved));
        ids.push(window.connect('size-changed', moved));
        ids.push(window.connect('shown', shown));
        ids.push(window.connect('unmanaged', () => {
            try {
                const announced = this._announced.has(window);
                this._forget(window);
                if (announced)
                    this._emit('WindowClosed', new GLib.Variant('(t)', [id]));
            } catch (error) {
                logError(error, 'Corvane: unmanaged');
            }
        }));
        this._windowHandlers.set(window, ids);
        return true;
    }

    _forget(window) {
        for (const handler of this._windowHandlers.get(window) ?? [])
            window.disconnect(handler);
        this._windowHandlers.delete(window);
        this._announced.delete(window);
        const id = window.get_id();
        if (this._windows.get(id) === window)
            this._windows.delete(id);
        this._sent.delete(id);
        this._changed.delete(window);
        this._moved.delete(window);
    }

    _announce(window) {
        if (this._announced.has(window))
            return;
        try {
            this._announced.add(window);
            const facts = this._facts(window);
            this._remember(window, facts);
            this._emit('WindowOpened', this._variant('(a{sv})', `(${facts},)`));
        } catch (error) {
            logError(error, 'Corvane: window opened');
        }
    }

    // A change seldom comes alone (a minimise notifies more than once, an app names
    // itself after its title): the facts go out once, when the Shell is done.
    _noteChange(window) {
        // Minimised before it was ever shown: there all the same.
        if (!this._announced.has(window)) {
            if (window.minimized)
                this._announce(window);
            return;
        }
        this._changed.add(window);
        this._moved.delete(window);
        if (this._changedIdle)
            return;
        this._changedIdle = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._changedIdle = 0;
            this._sendChanges(this._changed);
            return GLib.SOURCE_REMOVE;
        });
    }

    _noteMove(window) {
        if (!this._announced.has(window) || this._changed.has(window))
            return;
        this._moved.add(window);
        if (this._movedTimeout)
            return;
        this._movedTimeout = GLib.timeout_add(GLib.PRIORITY_DEFAULT, FRAME_DELAY_MS, () => {
            this._movedTimeout = 0;
            this._sendChanges(this._moved);
            return GLib.SOURCE_REMOVE;
        });
    }

    _sendChanges(windows) {
        const pending = [...windows];
        windows.clear();
        for (const window of pending) {
            try {
                if (!this._windowHandlers.has(window))
                    continue;
                const facts = this._facts(window);
                if (!this._remember(window, facts))
                    continue;
                this._emit('WindowChanged', this._variant('(a{sv})', `(${facts},)`));
            } catch (error) {
                logError(error, 'Corvane: window changed');
            }
        }
    }

    // Whether these facts differ from those last sent for the window.
    _remember(window, facts) {
        const id = window.get_id();
        if (this._sent.get(id) === facts)
            return false;
        this._sent.set(id, facts);
        return true;
    }

    // A window's facts as GVariant text, an a{sv}. GLib parses a whole list in one call,
    // where building it value by value from JavaScript takes a third of a millisecond a
    // window, on every switch.
    _facts(window) {
        const app = this._tracker.get_window_app(window);
        const frame = window.get_frame_rect();
        let workspace = -1;
        if (!window.is_on_all_workspaces()) {
            const current = window.get_workspace();
            workspace = current ? current.index() : -1;
        }
        // JSON's escapes of a string are GVariant's too.
        const string = value => JSON.stringify(value ?? '');
        const type = this._typeNames.get(window.get_window_type()) ?? 'other';
        const x11 = window.get_client_type() === this._Meta.WindowClientType.X11;
        return `{"id": <uint64 ${window.get_id()}>, ` +
            `"app": <${string(app ? app.get_id() : '')}>, ` +
            `"wmClass": <${string(window.get_wm_class())}>, ` +
            `"wmInstance": <${string(window.get_wm_class_instance())}>, ` +
            `"sandboxedAppId": <${string(window.get_sandboxed_app_id())}>, ` +
            `"gtkAppId": <${string(window.get_gtk_application_id())}>, ` +
            `"pid": <int32 ${window.get_pid()}>, ` +
            `"title": <${string(window.get_title())}>, ` +
            `"workspace": <int32 ${workspace}>, ` +
            `"minimized": <${Boolean(window.minimized)}>, ` +
            `"focused": <${Boolean(window.has_focus())}>, ` +
            `"type": <${string(type)}>, ` +
            `"skipTaskbar": <${Boolean(window.is_skip_taskbar())}>, ` +
            `"above": <${Boolean(window.is_above())}>, ` +
            `"x11": <${x11}>, ` +
            `"frame": <@ai [${frame.x}, ${frame.y}, ${frame.width}, ${frame.height}]>}`;
    }

    _variant(type, text) {
        return GLib.Variant.parse(new GLib.VariantType(type), text, null, null);
    }

    // To the owner alone; with no Corvane running, to no one.
    _emit(name, parameters) {
        if (!this._owner || this._destroyed)
            return;
        try {
            Gio.DBus.session.emit_signal(this._owner, OBJECT_PATH, INTERFACE, name, parameters);
        } catch (error) {
            logError(error, `Corvane: ${name}`);
        }
    }

    // Runs work for the owner of Corvane's name and answers with what it returns (a
    // GLib.Variant, or null for no answer); anyone else is turned away.
    _serve(invocation, work) {
        const run = () => {
            try {
                const answer = work();
                // What the call changed goes out before its answer: Corvane takes the
                // answer for the news that the call is done.
                this._sendChanges(this._changed);
                invocation.return_value(answer);
            } catch (error) {
                if (error instanceof InvalidArgs) {
                    invocation.return_dbus_error(INVALID_ARGS, error.message);
                } else {
                    logError(error, 'Corvane: method call');
                    invocation.return_dbus_error(FAILED, String(error?.message ?? error));
                }
            }
        };
        const sender = invocation.get_sender();
        if (sender && sender === this._owner) {
            run();
            return;
        }
        // The call can come before the news that Corvane took its name: ask the bus.
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [BUS_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (error) {
                    // No one owns the name.
                }
                if (this._destroyed) {
                    invocation.return_dbus_error(FAILED, 'Corvane’s extension was switched off');
                } else if (sender && owner === sender) {
                    this._setOwner(owner);
                    run();
                } else {
                    invocation.return_dbus_error(ACCESS_DENIED,
                        `only the owner of ${BUS_NAME} may call this`);
                }
            });
    }

    _each(ids, act) {
        checkIds(ids);
        for (const id of ids) {
            const window = this._windows.get(id);
            if (window)
                act(window);
        }
    }

    GetVersionAsync(params, invocation) {
        this._serve(invocation, () => new GLib.Variant('(u)', [VERSION]));
    }

    GetWorkspaceAsync(params, invocation) {
        this._serve(invocation, () => new GLib.Variant('(i)',
            [global.workspace_manager.get_active_workspace_index()]));
    }

    ListWindowsAsync(params, invocation) {
        this._serve(invocation, () => {
            // Bottom to top, as the Shell stacks them.
            const windows = global.display.sort_windows_by_stacking([...this._announced]);
            const facts = windows.map(window => this._facts(window));
            return this._variant('(aa{sv})', `([${facts.join(', ')}],)`);
        });
    }

    MinimizeAsync([ids], invocation) {
        this._serve(invocation, () => {
            this._each(ids, window => {
                if (!window.minimized && window.can_minimize())
                    window.minimize();
            });
            return null;
        });
    }

    // Shown again, not activated: which window comes to the front is Corvane's separate
    // choice.
    UnminimizeAsync([ids], invocation) {
        this._serve(invocation, () => {
            this._each(ids, window => {
                if (window.minimized)
                    window.unminimize();
            });
            return null;
        });
    }

    ActivateAsync([id], invocation) {
        this._serve(invocation, () => {
            const window = this._windows.get(id);
            // A D-Bus call is no input event: the Shell's clock is asked, or a time of 0
            // would make Mutter's focus-stealing prevention doubt the request.
            if (window)
                this._Main.activateWindow(window, global.display.get_current_time_roundtrip());
            return null;
        });
    }

    // Corvane's own bar windows: where the bar puts them, above the rest, on every
    // workspace.
    PlaceAsync([id, x, y], invocation) {
        this._serve(invocation, () => {
            const window = this._windows.get(id);
            if (window) {
                window.move_frame(true, x, y);
                window.make_above();
                window.stick();
            }
            return null;
        });
    }

    BindShortcutsAsync([groups], invocation) {
        this._serve(invocation, () => {
            if (groups.length > MAX_IDS)
                throw new InvalidArgs(`at most ${MAX_IDS} groups, not ${groups.length}`);
            for (const group of groups) {
                if (!Number.isInteger(group) || group < 1 || group > GROUPS)
                    throw new InvalidArgs(`no group ${group}: groups go from 1 to ${GROUPS}`);
            }
            const refused = [];
            for (const group of new Set(groups)) {
                if (!this._bind(group))
                    refused.push(group);
            }
            return new GLib.Variant('(au)', [refused]);
        });
    }

    // The groups' keys given back; all of them for an empty list.
    UnbindShortcutsAsync([groups], invocation) {
        this._serve(invocation, () => {
            if (groups.length > MAX_IDS)
                throw new InvalidArgs(`at most ${MAX_IDS} groups, not ${groups.length}`);
            if (groups.length === 0) {
                this._unbindAll();
                return null;
            }
            for (const group of groups) {
                if (this._bound.delete(group))
                    this._Main.wm.removeKeybinding(`switch-to-group-${group}`);
            }
            return null;
        });
    }

    _bind(group) {
        if (this._bound.has(group))
            return true;
        const Meta = this._Meta;
        const name = `switch-to-group-${group}`;
        const keys = this._settings.get_strv(name).filter(key => key !== '');
        if (keys.length === 0)
            return false;
        // Mutter lets a second binding of the same keys take them silently from the first;
        // a grab, though, is refused for keys some binding or grab already has. A grab
        // given at once goes back, and the binding follows.
        for (const key of keys) {
            const action = global.display.grab_accelerator(key, Meta.KeyBindingFlags.NONE);
            if (action === Meta.KeyBindingAction.NONE)
                return false;
            global.display.ungrab_accelerator(action);
        }
        const action = this._Main.wm.addKeybinding(name, this._settings,
            Meta.KeyBindingFlags.IGNORE_AUTOREPEAT,
            this._Shell.ActionMode.NORMAL | this._Shell.ActionMode.OVERVIEW,
            () => this._emit('ShortcutPressed', new GLib.Variant('(u)', [group])));
        if (action === Meta.KeyBindingAction.NONE)
            return false;
        this._bound.add(group);
        return true;
    }

    // Corvane's status menu, for a desktop without a tray: its groups, New Group…,
    // Settings… and Quit, as Corvane lists them. What an item does stays Corvane's: a choice
    // goes back to it with the serial of the menu it was made from, so a choice from a menu
    // that changed meanwhile is known as such.
    SetStatusMenuAsync([serial, items], invocation) {
        this._serve(invocation, () => {
            if (items.length > MAX_MENU_ITEMS)
                throw new InvalidArgs(`at most ${MAX_MENU_ITEMS} menu items, not ${items.length}`);
            if (items.some(([text]) => text.length > MAX_MENU_TEXT))
                throw new InvalidArgs(`a menu item's text is at most ${MAX_MENU_TEXT} long`);
            if (items.length === 0) {
                this._removeStatusMenu();
                return null;
            }
            if (!this._indicator) {
                this._indicator = new this._PanelMenu.Button(0.0, 'Corvane', false);
                this._indicator.add_child(new St.Icon({
                    gicon: Gio.icon_new_for_string(this._iconPath),
                    style_class: 'system-status-icon',
                }));
                this._Main.panel.addToStatusArea(STATUS_ROLE, this._indicator);
            }
            const PopupMenu = this._PopupMenu;
            const menu = this._indicator.menu;
            menu.removeAll();
            items.forEach(([text, enabled, checkable, checked], index) => {
                if (text === '') {
                    menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
                    return;
                }
                const item = new PopupMenu.PopupMenuItem(text);
                item.setSensitive(enabled);
                // The active group is marked as a radio choice; its neighbours keep their
                // text in line with it (Shell 46 and later have a mark for that).
                if (checkable) {
                    item.setOrnament(checked ? PopupMenu.Ornament.DOT
                        : PopupMenu.Ornament.NO_DOT ?? PopupMenu.Ornament.NONE);
                }
                item.connect('activate', () =>
                    this._emit('StatusMenuChosen', new GLib.Variant('(uu)', [serial, index])));
                menu.addMenuItem(item);
            });
            return null;
        });
    }

    _removeStatusMenu() {
        this._indicator?.destroy();
        this._indicator = null;
    }

    _unbindAll() {
        for (const group of this._bound)
            this._Main.wm.removeKeybinding(`switch-to-group-${group}`);
        this._bound.clear();
    }
}
