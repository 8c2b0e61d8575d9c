import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Telvoy.Call
import Telvoy.ContactBook
import Telvoy.Dialer
import Telvoy.Ui

// A bottom sheet of the call screen with its top corners rounded, over the
// screen's controllers; it goes with the screen.
Popup {
    id: sheet
    property Item callView: null
    // Part of the window's height the sheet may take.
    property real heightShare: 0.6
    property CallScreen screen: callView ? callView.screen : null
    property DialerBloc dialer: callView ? callView.dialer : null
    property ContactBookBloc contactBook: callView ? callView.contactBook : null
    property ContactBookCalls contactBookCalls: callView ? callView.contactBookCalls : null
    // The sheet this one was opened from (closed with it after a call).
    property var underlying: null

    // While a page pushed from the sheet is open (the contact form, an
    // employee page) the sheet steps aside; it shows again when that page
    // goes, or goes itself when what was done there closes it.
    property bool covered: false
    function cover() {
        covered = true;
        close();
    }
    function uncover() {
        if (!covered)
            return;
        covered = false;
        open();
    }
    function dismiss() {
        const hidden = covered && !visible;
        covered = false;
        if (hidden)
            closed();
        else
            close();
    }

    parent: Overlay.overlay
    // A popup takes its look from the window, not from the page: its texts
    // follow the application's theme here.
    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    modal: true
    focus: true
    width: parent ? parent.width : 400
    height: parent ? parent.height * heightShare : 400
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 10; color: parent.color }
    }
}
