import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The agent's departments: the first one and the number of the others, or
// all of them once the header is tapped (only with two or more).
ColumnLayout {
    id: item
    required property var departments
    property bool expanded: false
    spacing: Sizes.spacingS

    AbstractButton {
        objectName: "departmentsHeader"
        Layout.fillWidth: true
        enabled: item.departments.length > 1
        onClicked: item.expanded = !item.expanded
        contentItem: RowLayout {
            spacing: Sizes.spacingXs
            AppText { text: qsTr("Departments") + ":"; size: Sizes.textBody; color: Theme.textHint }
            MaterialIcon {
                objectName: "departmentsArrow"
                visible: item.departments.length > 1
                name: "expand_more"
                size: 20
                color: Theme.textHint
                rotation: item.expanded ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 200 } }
            }
            Item { Layout.fillWidth: true }
        }
    }
    Flow {
        objectName: "departmentsExpanded"
        Layout.fillWidth: true
        visible: item.expanded
        spacing: Sizes.spacingS
        Repeater {
            model: item.expanded ? item.departments : []
            delegate: Chip { required property string modelData; text: modelData }
        }
    }
    RowLayout {
        objectName: "departmentsCollapsed"
        Layout.fillWidth: true
        visible: !item.expanded
        spacing: Sizes.spacingS
        Chip {
            objectName: "firstDepartment"
            Layout.maximumWidth: item.width - (rest.visible ? rest.width + 8 : 0)
            text: item.departments.length > 0 ? item.departments[0] : ""
        }
        Chip {
            id: rest
            objectName: "remainingDepartments"
            visible: item.departments.length > 1
            text: "+" + (item.departments.length - 1)
        }
        Item { Layout.fillWidth: true }
    }

    component Chip: Rectangle {
        property alias text: label.text
        implicitWidth: label.implicitWidth + 24
        implicitHeight: label.implicitHeight + 12
        width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
        radius: Sizes.radiusXl
        color: Theme.chipBackground
        AppText {
            id: label
            anchors.fill: parent
            anchors.leftMargin: Sizes.spacingM
            anchors.rightMargin: Sizes.spacingM
            verticalAlignment: Text.AlignVCenter
            size: Sizes.textCaption
            color: Qt.alpha(Theme.icon, 0.8)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
