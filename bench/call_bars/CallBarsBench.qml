import QtQuick
import QtQuick.Controls
import Telvoy.Core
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

    // The parts of the main window's controller the strip reads.
    QtObject {
        id: fakeCore
        property bool internetAvailable: true
        property int newVersion: CoreBloc.Minor
        property bool updateDownloading: false
        property string updateDownloadedFilePath: ""
        property bool mediaDeviceAccessError: false
        signal presented(int prompt, string text)
        signal statusPresented(int kind)
    }
    // A page above the main page: the call screen does not open by itself.
    Item {
        id: pageStack
        property int depth: 2
        property string currentPageName: ""
        function openCallView(number) {}
    }
    Loader {
        width: parent.width
        active: root.mode !== "absent"
        visible: root.mode !== "hidden"
        sourceComponent: Column {
            width: root.width
            CoreNotificationsView {
                core: fakeCore
                voipState: root.voipState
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
