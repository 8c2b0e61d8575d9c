import QtQuick
import QtQuick.Controls
import Telvoy.Core
import Telvoy.Core.Testing
import Telvoy.Ui

// The top of the main page as the bench shows it: the notification strip
// with the new-version banner over the call bars, in a window of the main
// page's size. `mode`: "shown", "hidden" (the same views made but not
// visible), "absent" (no views: the window alone), "sheet" (shown; the bench
// opens the call list).
Item {
    id: root
    required property VoIPStateView voipState
    required property string mode
    width: 420
    height: 700

    // The strip's controllers, as the views' tests make them: the main
    // window's controller offering a minor version, the dial pad, an agent
    // signed in on the fake platform, and the call engine's controls over an
    // engine of fakes. The views are made once they are set.
    property bool ready: false
    CorePageFixture { id: world }
    SignInViewFixture { id: agent }
    CallBarsViewFixture { id: engine }
    TestDialLinks { id: links }
    Component.onCompleted: {
        world.start();
        world.setSeverity(CoreBloc.Minor);
        agent.start();
        ready = true;
    }
    // A page above the main page: the call screen does not open by itself.
    Item {
        id: pageStack
        property int depth: 2
        property string currentPageName: ""
        function openCallView(number) {}
    }
    Loader {
        objectName: "views"
        width: parent.width
        active: root.ready && root.mode !== "absent"
        visible: root.mode !== "hidden"
        sourceComponent: Column {
            width: root.width
            CoreNotificationsView {
                objectName: "notificationStrip"
                width: root.width
                core: world.core
                voipState: root.voipState
                authentication: agent.authentication
                callEngine: engine.controls
                dialLinks: links
                dialer: world.dialer
            }
            CoreWaitingCallListCallBarView {
                id: bars
                objectName: "callBars"
                voipState: root.voipState
                navigator: pageStack
            }
        }
    }
}
