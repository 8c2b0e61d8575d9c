import QtQuick

// One tab of the main page, made by address while it is the selected tab,
// with only the objects that tab is about: its types load at its first
// opening, not with the page.
Loader {
    id: loader
    required property bool selected
    required property string address
    // The tab's required properties, by name.
    required property var properties
    active: loader.selected
    function follow() {
        if (loader.active)
            loader.setSource(loader.address, loader.properties);
        else
            loader.source = "";
    }
    onActiveChanged: loader.follow()
    Component.onCompleted: loader.follow()
}
