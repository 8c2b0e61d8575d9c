import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Messenger
import Telvoy.Ui

// The channel filter: a pill with the chosen filter that opens a menu of the
// three filters with their counts, as wide as the pill.
Item {
    id: dropdown
    objectName: "channelDropdown"
    property int filter: 0
    property var counts: [0, 0, 0]
    signal chosen(int filter)
    implicitHeight: 36

    readonly property var entries: [
        { label: qsTr("All channels"), picture: "assets/images/logo/logo_small.svg" },
        { label: "SMS", picture: "assets/images/chat/sms.svg" },
        { label: qsTr("Kelvora Chat"), picture: "assets/images/chat/chat.svg" }
    ]

    Rectangle {
        objectName: "channelTrigger"
        anchors.fill: parent
        radius: height / 2
        color: Theme.chipBackground
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Sizes.spacingM
            anchors.rightMargin: Sizes.spacingS
            spacing: Sizes.spacingS
            SvgIcon { path: dropdown.entries[dropdown.filter].picture; width: 20; height: 20; tint: Theme.grey }
            Text {
                objectName: "channelTriggerLabel"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: dropdown.entries[dropdown.filter].label
                font.pixelSize: Sizes.textBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                color: Theme.textPrimary
            }
            MaterialIcon { name: "arrow_drop_down"; size: 22 }
        }
        MouseArea { anchors.fill: parent; onClicked: menu.open() }
    }
    Menu {
        id: menu
        objectName: "channelMenu"
        y: dropdown.height
        width: dropdown.width
        Repeater {
            model: 3
            MenuItem {
                required property int index
                objectName: ["channelAll", "channelSms", "channelChat"][index]
                height: 48
                onTriggered: dropdown.chosen(index)
                background: Rectangle { color: index === dropdown.filter ? Theme.lightGreen : "transparent" }
                contentItem: RowLayout {
                    spacing: Sizes.spacingM
                    SvgIcon { path: dropdown.entries[index].picture; width: 24; height: 24; tint: Theme.grey }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: dropdown.entries[index].label
                        font.pixelSize: Sizes.textBody
                        elide: Text.ElideRight
                        color: index === dropdown.filter ? Theme.darkText : Theme.textSecondary
                    }
                    Text {
                        objectName: "channelCount"
                        textFormat: Text.PlainText
                        text: String(dropdown.counts[index])
                        font.pixelSize: Sizes.textBody
                        font.weight: Font.DemiBold
                        color: index === dropdown.filter ? Theme.darkText : Theme.textSecondary
                    }
                }
            }
        }
    }
}
