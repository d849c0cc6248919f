// SPDX-License-Identifier: MIT
// Runs side-button scripts against a small stand-in for a page and prints, as
// JSON, what each one did. Usage: node side_buttons_harness.js CASES.json
// where CASES.json is an array of {script, element, prevent}: whether a
// element lies under the pointer, and whether its listener prevents the default.
"use strict";
const fs = require("fs");
const vm = require("vm");

// Like the engine's MouseEvent: the position fields that the constructor
// cannot set are getters of the prototype.
class StandInMouseEvent {
    constructor(type, init) {
        this.type = type;
        this.init = init;
        this.defaultPrevented = false;
    }
    preventDefault() {
        if (this.init.cancelable) this.defaultPrevented = true;
    }
}
for (const name of ["x", "y", "pageX", "pageY", "layerX", "layerY"]) {
    Object.defineProperty(StandInMouseEvent.prototype, name, { get: () => -1 });
}

function run({ script, element, prevent }) {
    const record = { pointQueries: [], dispatches: [], history: [] };
    const window = {
        screenX: 100,
        screenY: 50,
        history: {
            back: () => record.history.push("back"),
            forward: () => record.history.push("forward"),
        },
    };
    const target = (name) => ({
        dispatchEvent(event) {
            const { view, ...init } = event.init;
            const seen = { target: name, type: event.type, view: view === window ? "window" : "other", init };
            for (const field of ["x", "y", "pageX", "pageY", "layerX", "layerY"]) seen[field] = event[field];
            record.dispatches.push(seen);
            if (prevent) event.preventDefault();
            return !event.defaultPrevented;
        },
    });
    const page = target("element");
    const document = target("document");
    document.elementFromPoint = (x, y) => {
        record.pointQueries.push([x, y]);
        return element ? page : null;
    };
    vm.runInNewContext(script, { window, document, MouseEvent: StandInMouseEvent });
    return record;
}

const cases = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
process.stdout.write(JSON.stringify(cases.map(run)));
