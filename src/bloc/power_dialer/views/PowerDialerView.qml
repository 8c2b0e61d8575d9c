import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.PowerDialer
import Telvoy.Ui

// The power-dialer panel: the dialer's state (waiting, paused, the countdown
// to the next call, an error) and its play, next and pause buttons. It stands
// on the main page and, with `inCallHeader`, in the call screen's header
// (transparent, white text). It takes no space until the account may use the
// dialer and its campaigns have numbers.
//
// When the dialer dials a row while the main page is in front (the
// navigator holds nothing above it), the panel asks the navigator to open the
// call screen for the row's number: `navigator` gives `depth` and
// `openCallView(number)`.
Item {
    id: panel
    objectName: "powerDialerPanel"
    required property PowerDialerBloc bloc
    property bool inCallHeader: false
    property Item navigator: null

    // The controller goes with the signed-in scope a moment before this
    // view does (a logout): nothing is shown then.
    readonly property bool loading: bloc?.status === PowerDialerBloc.Loading
    readonly property bool failed: bloc?.status === PowerDialerBloc.Error
    readonly property bool usable: bloc?.status === PowerDialerBloc.Loaded && bloc.hasAccess && bloc.campaignsHasNumbers
    readonly property bool shown: loading || failed || usable
    readonly property color ink: inCallHeader ? Theme.onPrimary : Theme.textPrimary

    implicitHeight: shown ? 60 : 0
    implicitWidth: row.implicitWidth
    visible: shown

    Connections {
        target: panel.bloc
        function onStateChanged() {
            const b = panel.bloc;
            if (!panel.navigator || panel.navigator.depth > 1)
                return;
            if (b.status === PowerDialerBloc.Loaded && b.isStarted && !b.isPaused && !b.isTimer && b.timeToCall === 0) {
                const number = b.phoneNumber;
                Qt.callLater(function() {
                    if (panel.navigator && panel.navigator.depth <= 1)
                        panel.navigator.openCallView(number);
                });
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: panel.inCallHeader ? "transparent" : Theme.panelShade
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Sizes.spacingL
        anchors.rightMargin: Sizes.spacingL
        spacing: Sizes.spacingM
        SvgIcon {
            width: 16
            height: 16
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            path: "assets/images/powerDialer.svg"
            ink: panel.inCallHeader ? Theme.onPrimary : Theme.icon
        }
        Column {
            Layout.fillWidth: true
            AppText {
                objectName: "powerDialerTitle"
                width: parent.width
                elide: Text.ElideRight
                size: Sizes.textBody
                spacing: 0.15
                color: panel.ink
                text: panel.loading ? qsTr("Power Dialer - waiting...")
                    : panel.usable && panel.bloc.isPaused ? qsTr("Power Dialer - paused")
                    : qsTr("Power Dialer")
            }
            AppText {
                objectName: "powerDialerSubtitle"
                visible: text.length > 0
                width: parent.width
                elide: Text.ElideRight
                size: Sizes.textCaption
                spacing: 0.15
                color: panel.ink
                text: panel.failed ? qsTr("Unknown error")
                    : panel.usable && panel.bloc.isStarted && panel.bloc.isTimer
                      ? qsTr("Next call in: ") + panel.bloc.timeToCallText : ""
            }
        }
        PowerDialerPlay {
            objectName: "powerDialerPlay"
            visible: panel.failed || (panel.usable && (!panel.bloc.isStarted || panel.bloc.isPaused))
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Start power dialer")
            onClicked: panel.bloc.dialNext()
        }
        PowerDialerNext {
            objectName: "powerDialerNext"
            visible: panel.usable && panel.bloc.isStarted && !panel.bloc.isPaused && panel.bloc.isTimer
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Next call")
            onClicked: panel.bloc.dialNext()
        }
        PowerDialerPause {
            objectName: "powerDialerPause"
            visible: panel.usable && panel.bloc.isStarted && !panel.bloc.isPaused
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Pause power dialer")
            onClicked: panel.bloc.pause()
        }
    }
}
