import QtQuick
import Telvoy.Ui

// The search field of a tab. A text that is empty or at least 3 characters
// long restarts the 750 ms wait; 1 or 2 characters neither start nor stop it,
// so "abc" shortened to "ab" within the wait still sends "abc". The clear
// button sends "" at once. `searchMode` (clients tab): the clear button of an
// empty field toggles it, and turning it off sends "".
Search {
    id: field
    property var send: function(text) {}
    property bool togglesSearchMode: false
    property bool searchMode: false
    property var afterChange: null    // the sheet's rebuild, or null
    property bool refreshInDebounce: false
    property string pending: ""

    objectName: "contactSearch"
    showClear: true
    autofocus: togglesSearchMode && searchMode
    onChanged: function(value) {
        if (value.length === 0 || value.length >= 3) {
            pending = value;
            debounce.restart();
        }
        if (!refreshInDebounce && typeof afterChange === "function")
            afterChange();
    }
    clearAction: function() {
        if (field.text.length === 0 && field.togglesSearchMode) {
            field.searchMode = !field.searchMode;
            if (field.searchMode) {
                field.forceActiveFocus();
                return;
            }
        }
        field.clear();
        debounce.stop();
        field.send("");
        if (typeof field.afterChange === "function")
            field.afterChange();
    }
    // No search leaves a closed view.
    Component.onDestruction: debounce.stop()

    ClockTimer {
        id: debounce
        interval: 750
        onTriggered: {
            field.send(field.pending);
            if (field.refreshInDebounce && typeof field.afterChange === "function")
                field.afterChange();
        }
    }
}
