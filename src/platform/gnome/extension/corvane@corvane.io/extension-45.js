// The entry of GNOME 45 and later, which load an extension as an ES module: installed
// there in place of extension.js (the Shell reads no other name), beside the same
// corvane.js that GNOME 43 and 44 use.
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';

import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as PanelMenu from 'resource:///org/gnome/shell/ui/panelMenu.js';
import * as PopupMenu from 'resource:///org/gnome/shell/ui/popupMenu.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {CorvaneShell} from './corvane.js';

export default class CorvaneExtension extends Extension {
    enable() {
        this._shell = new CorvaneShell({main: Main, meta: Meta, shell: Shell,
            panelMenu: PanelMenu, popupMenu: PopupMenu, settings: this.getSettings(),
            path: this.path});
    }

    disable() {
        this._shell?.destroy();
        this._shell = null;
    }
}
