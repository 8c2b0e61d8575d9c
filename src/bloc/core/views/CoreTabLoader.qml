import QtQuick

// One tab of the main page, made by address while it is the selected tab,
// with the page as its host: its types load at its first opening, not with
// the page. (The page is an Item here: naming the page's type would make
// the page and this loader depend on each other.)
Loader {
    id: loader
    required property Item host
    required property bool selected
    // A document whose root takes `required property CorePage page`.
    required property string address
    active: loader.selected
    function follow() {
        if (loader.active)
            loader.setSource(loader.address, { page: loader.host });
        else
            loader.source = "";
    }
    onActiveChanged: loader.follow()
    Component.onCompleted: loader.follow()
}
