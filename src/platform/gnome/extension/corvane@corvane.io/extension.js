// GNOME Shell 43 and 44 load this file as a script, with the imports API of their day.
// The work is done by corvane.js, an ES module shared with the entry of GNOME 45 and
// later (extension-45.js), which this script loads with import(): a script cannot import
// a module by name, and one source of the logic is enough.
'use strict';

const {GLib, Meta, Shell} = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;

class CorvaneExtension {
    constructor() {
        this._shell = null;
        // Each enable gets its own number, so that a module loaded after a quick
        // disable starts nothing.
        this._generation = 0;
    }

    enable() {
        const generation = ++this._generation;
        const me = ExtensionUtils.getCurrentExtension();
        const settings = ExtensionUtils.getSettings();
        const uri = GLib.filename_to_uri(GLib.build_filenamev([me.path, 'corvane.js']), null);
        import(uri).then(module => {
            if (generation !== this._generation)
                return;
            this._shell = new module.CorvaneShell({main: Main, meta: Meta, shell: Shell,
                panelMenu: PanelMenu, popupMenu: PopupMenu, settings, path: me.path});
        }).catch(error => logError(error, 'Corvane could not start'));
    }

    disable() {
        ++this._generation;
        this._shell?.destroy();
        this._shell = null;
    }
}

function init() {
    return new CorvaneExtension();
}
