import QtQuick
import QtQuick.Layouts
import Telvoy.Ui

// A miniature screen in a theme's own colours, framed in the primary colour
// and marked with a check while chosen.
Item {
    id: card
    property string title
    property bool dark: false
    property bool selected: false
    signal picked()

    // The two themes' page, strong text and secondary text colours and the
    // bar at the foot, whichever theme the window shows now.
    readonly property color pageColor: dark ? Theme.previewDarkPage : Theme.previewLightPage
    readonly property color strongColor: dark ? Theme.previewDarkStrong : Theme.previewLightStrong
    readonly property color secondaryColor: dark ? Theme.previewDarkSecondary : Theme.previewLightSecondary
    readonly property color barColor: dark ? Theme.previewDarkBar : Theme.previewLightBar

    implicitHeight: column.implicitHeight + 16
    TapHandler { enabled: card.enabled; onTapped: card.picked() }
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Sizes.spacingS
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 114
            radius: Sizes.radiusM
            color: "transparent"
            border.width: 2
            border.color: card.selected ? Theme.primary : "transparent"
            Rectangle {
                anchors.fill: parent
                anchors.margins: Sizes.spacingXxs
                radius: Sizes.radiusS
                clip: true
                color: card.pageColor
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: Sizes.spacingS
                    spacing: Sizes.spacingS
                    Rectangle { Layout.preferredWidth: parent.width * 0.5; Layout.preferredHeight: 8; radius: Sizes.radiusS; color: card.strongColor }
                    Repeater {
                        model: [0.9, 0.7, 0.5]
                        RowLayout {
                            required property real modelData
                            Layout.fillWidth: true
                            spacing: Sizes.spacingS
                            Rectangle { Layout.preferredWidth: 10; Layout.preferredHeight: 10; radius: height / 2; color: Theme.primary }
                            Rectangle {
                                Layout.preferredWidth: (column.width - 38) * parent.modelData
                                Layout.preferredHeight: 5
                                radius: height / 2
                                color: card.secondaryColor
                            }
                        }
                    }
                    Item { Layout.fillHeight: true }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 10; radius: height / 2; color: card.barColor }
                }
            }
        }
        AppText { Layout.alignment: Qt.AlignHCenter; text: card.title }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            MaterialIcon {
                anchors.centerIn: parent
                visible: card.selected
                name: "check"
                size: 18
                color: Theme.primary
            }
        }
    }
}
