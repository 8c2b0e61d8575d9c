import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// Auto answer in the drawer: On or Off, a spinner while the change is saved
// to the cloud. An administrator's setting wins: On, and taps do nothing.
ItemDelegate {
    id: row
    objectName: "autoAnswerItem"
    required property AutoAnswerSwitch autoAnswer
    property bool managed: false
    readonly property bool switchedOn: managed || (autoAnswer !== null && autoAnswer.on)
    readonly property bool saving: autoAnswer !== null && autoAnswer.saving
    readonly property color tone: switchedOn ? Theme.primary : Theme.themeError
    enabled: !managed && !saving
    leftPadding: Sizes.spacingL
    rightPadding: Sizes.spacingL
    onClicked: row.autoAnswer.toggle()
    background: Rectangle { color: row.hovered ? Theme.hover : "transparent" }
    contentItem: RowLayout {
        spacing: Sizes.spacingS
        Item {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 24
            BusyIndicator {
                objectName: "autoAnswerSaving"
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: row.saving
                running: visible
            }
            TvyIcon {
                anchors.centerIn: parent
                visible: !row.saving
                codePoint: 0xE81D
                size: 20
                color: row.tone
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText { text: qsTr("Auto answer"); size: Sizes.textSubtitle; color: Theme.topMenuIcon }
            AppText {
                objectName: "autoAnswerManaged"
                visible: row.managed
                text: qsTr("Managed by administrator")
                size: Sizes.textBody
                color: Theme.textHint
            }
        }
        AppText {
            objectName: "autoAnswerValue"
            visible: !row.saving
            text: row.switchedOn ? qsTr("On") : qsTr("Off")
            size: Sizes.textBody
            color: row.tone
        }
    }
}
