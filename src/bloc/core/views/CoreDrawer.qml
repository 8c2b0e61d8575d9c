import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The drawer of the main page: who is signed in, the status menu with the
// auto-answer switch, and Settings, Contact support and Logout. Every entry
// that acts goes to the page's handler. Its content is made again on
// each opening, so the departments start collapsed.
Drawer {
    id: drawer
    objectName: "coreDrawer"
    required property CoreBloc core
    // The auto-answer switch of the main window (null: none shown).
    property AutoAnswerSwitch autoAnswer: null
    required property var handler
    edge: Qt.LeftEdge
    // The keyboard moves into the drawer while it is open.
    focus: true
    width: Sizes.drawerWidth !== undefined ? Sizes.drawerWidth : Math.min(304, parent ? parent.width * 0.85 : 304)
    height: parent ? parent.height : 0
    background: Rectangle { color: Theme.background }
    onAboutToShow: if (drawer.autoAnswer) drawer.autoAnswer.forget()

    // The status entries in menu order, each with its presence.
    readonly property var statusItems: [
        { kind: "online", statusId: 0, label: qsTr("Online"), color: Theme.statusColor(0) },
        { kind: "dndOneHour", statusId: 1, label: qsTr("Do not disturb (1h)"), color: Theme.statusColor(1) },
        { kind: "dndAllDay", statusId: 2, label: qsTr("Do not disturb (1d)"), color: Theme.statusColor(2) },
        { kind: "dnd", statusId: 3, label: qsTr("Do not disturb"), color: Theme.statusColor(3) }
    ]
    readonly property var menuItems: [
        { kind: "settings", label: qsTr("Settings") },
        { kind: "support", label: qsTr("Contact support") },
        { kind: "logout", label: qsTr("Logout"), labelColor: Theme.error }
    ]

    contentItem: Loader {
        active: drawer.visible
        sourceComponent: content
    }
    Component {
        id: content
        ColumnLayout {
            spacing: 0
            // The profile.
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Sizes.spacingL
                Layout.minimumHeight: 40
                spacing: Sizes.spacingM
                Avatar {
                    name: drawer.core.user.employeeName
                    photoUrl: drawer.core.user.photoUrl
                    size: 40
                    objectName: "drawerAvatar"
                    statusColor: Theme.statusColor(drawer.core.status.equivalentId)
                }
                AppText {
                    objectName: "employeeName"
                    Layout.fillWidth: true
                    text: drawer.core.user.employeeName
                    size: Sizes.textSubtitle
                    color: Theme.textSecondary
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
            }
            // The line.
            Repeater {
                model: [{ icon: "person", label: qsTr("Internal number"), value: drawer.core.user.extensionNumber },
                        { icon: "phone", label: qsTr("SIP"), value: drawer.core.user.sipName }]
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: Sizes.spacingL
                    Layout.rightMargin: Sizes.spacingL
                    Layout.bottomMargin: Sizes.spacingS
                    spacing: Sizes.spacingS
                    MaterialIcon { name: modelData.icon; size: Sizes.iconM; color: Theme.grey }
                    // The label, then the account's value as it came.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        AppText {
                            text: modelData.label + ": "
                            size: Sizes.textBody
                            color: Theme.grey
                        }
                        AppText {
                            objectName: "drawerValue_" + modelData.icon
                            Layout.fillWidth: true
                            text: modelData.value
                            size: Sizes.textBody
                            color: Theme.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
            // Until the custom statuses are known the DND entries wait.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 3
                Layout.topMargin: Sizes.spacingXs
                ProgressBar {
                    objectName: "statusesLoading"
                    anchors.fill: parent
                    visible: !drawer.core.status.customLoaded
                    indeterminate: true
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: Sizes.spacingL
                    anchors.rightMargin: Sizes.spacingL
                    visible: drawer.core.status.customLoaded
                    color: Theme.divider
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: list.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: list
                    width: parent.width
                    spacing: 0
                    ColumnLayout {
                        Layout.margins: Sizes.spacingL
                        spacing: Sizes.spacingXxs
                        AppText { text: qsTr("Project"); size: Sizes.textBody; color: Theme.textHint }
                        AppText { objectName: "projectHost"; text: drawer.core.user.host; size: Sizes.textBody; color: Theme.textSecondary }
                    }
                    Divider {}
                    DepartmentsItem {
                        Layout.fillWidth: true
                        Layout.margins: Sizes.spacingL
                        visible: drawer.core.user.departments.length > 0
                        departments: drawer.core.user.departments
                    }
                    Divider { visible: drawer.core.user.departments.length > 0 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: Sizes.spacingL
                        spacing: Sizes.spacingXxs
                        AppText { text: qsTr("Select status"); size: Sizes.textSubtitle; color: Theme.textSecondary }
                        AppText {
                            Layout.fillWidth: true
                            text: qsTr("Your status affects operator availability in the project")
                            size: Sizes.textBody
                            color: Theme.textHint
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    // The keyboard starts on the first status entry.
                    Connections {
                        target: drawer
                        function onOpened() { if (statusEntries.count > 0) statusEntries.itemAt(0).forceActiveFocus(); }
                    }
                    Repeater {
                        id: statusEntries
                        model: drawer.statusItems
                        delegate: CoreTopMenuItemView {
                            required property var modelData
                            required property int index
                            objectName: "statusEntry" + index
                            Layout.fillWidth: true
                            item: modelData
                            readonly property bool waits: modelData.statusId > 0 && !drawer.core.status.customLoaded
                            handler: waits ? null : drawer.handler
                            selected: !waits && drawer.core.status.equivalentId === modelData.statusId
                            subtitle: !waits && drawer.core.status.kind === CoreBloc.Custom
                                      && drawer.core.status.equivalentId === modelData.statusId ? drawer.core.status.name : ""
                        }
                    }
                    AutoAnswerItem {
                        Layout.fillWidth: true
                        visible: drawer.core.status.id === 0 && drawer.autoAnswer !== null
                        autoAnswer: drawer.autoAnswer
                        managed: drawer.core.user.autoAnswerManaged
                    }
                }
            }
            Divider {}
            Repeater {
                model: drawer.menuItems
                delegate: CoreTopMenuItemView {
                    required property var modelData
                    objectName: modelData.kind + "Entry"
                    Layout.fillWidth: true
                    item: modelData
                    handler: drawer.handler
                }
            }
        }
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: Sizes.spacingL
        Layout.rightMargin: Sizes.spacingL
        Layout.preferredHeight: 3
        color: Theme.divider
    }
}
