import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Core
import Telvoy.Ui

// The caller card: on which of the project's lines the call runs, its from
// and to parties and its forwarding route.
Rectangle {
    id: card
    objectName: "callerCard"
    property CallScreen screen: null
    readonly property bool active: screen !== null && screen.hasActiveCall
    readonly property bool finished: active && (screen.status === CallScreen.Busy || screen.status === CallScreen.Declined
                                                || screen.status === CallScreen.Ended)
    radius: Sizes.radiusL
    color: !active ? Theme.callerCardShade
         : screen.status === CallScreen.Declined ? Theme.callDeclinedCard : Theme.callCardShade
    implicitHeight: layout.implicitHeight + 24

    ColumnLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Sizes.spacingM }
        spacing: Sizes.spacingS
        // The call bars' autocallback badge, for a call the platform
        // called back.
        AutocallbackBadge {
            objectName: "autocallbackBadge"
            visible: card.active && card.screen.autocallback
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            Text {
                // The project's line mark of the application's icon font.
                textFormat: Text.PlainText
                text: String.fromCharCode(59419)
                font.family: "TVYIcons"
                font.pixelSize: Sizes.iconSize * 0.8
                color: Theme.onCallMuted
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Sizes.spacingXxs
                Label {
                    objectName: "callLineLabel"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: (card.active && card.screen.hasTo ? qsTr("To") : qsTr("From")) + ": "
                          + (card.screen ? card.screen.host : "")
                    color: Theme.onCall
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "callFrom"
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: card.active ? card.screen.fromShown : ""
                    color: Theme.onCall
                }
                Label {
                    objectName: "callTo"
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: card.active ? card.screen.toShown : ""
                    color: Theme.onCall
                }
            }
            MaterialIcon {
                objectName: "callCardIcon"
                visible: card.active
                name: card.finished ? "call_end" : "phone_forwarded"
                size: Sizes.iconSize * 1.3
                color: Theme.onCall
            }
        }
        Rectangle {
            visible: forwarding.visible
            Layout.fillWidth: true
            height: 1
            color: Theme.categoryDivider
        }
        RowLayout {
            id: forwarding
            objectName: "forwardingScheme"
            visible: card.active && card.screen.forwardingScheme !== ""
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            MaterialIcon { name: "route"; size: Sizes.iconSize; color: Theme.onCallMuted; rotation: 90 }
            Label {
                objectName: "forwardingSchemeText"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.active ? card.screen.forwardingScheme : ""
                color: Theme.onCall
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
