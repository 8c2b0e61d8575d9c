import QtQml

// A sheet or page made by the address of its document at its first use. A
// `Component { SomeSheet {} }` names SomeSheet, and the engine loads it, with
// every type it names, along with the document holding the Component, and
// keeps it for the whole run, shown or not. A document that fails to load
// says why in the log, and createObject() then gives null.
QtObject {
    id: lazy
    // The document's qrc:/qt/qml/... address.
    required property string address
    // The component once made (null before the first use or after a failure).
    property Component component: null

    function load() {
        if (lazy.component === null) {
            const made = Qt.createComponent(lazy.address);
            if (made.status !== Component.Ready) {
                console.warn("Cannot load", lazy.address + ":", made.errorString());
                return null;
            }
            lazy.component = made;
        }
        return lazy.component;
    }
    function createObject(parent, properties) {
        const component = lazy.load();
        return component !== null ? component.createObject(parent, properties || {}) : null;
    }
}
