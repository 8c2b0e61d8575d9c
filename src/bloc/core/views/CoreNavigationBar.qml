import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The bottom bar of the main page: five tabs, the selected one drawn with its
// filled icon; only the Messengers tab carries a count.
Rectangle {
    id: bar
    required property CoreBloc core
    // The entries in tab order: { index, title, icon, objectName }; the
    // titles are translated as the page's.
    required property var items
    implicitHeight: 56
    color: Theme.background

    Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: Theme.divider }
    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: bar.items
            delegate: ToolButton {
                id: tab
                required property var modelData
                readonly property bool selected: bar.core && bar.core.navigationIndex === modelData.index
                readonly property int count: modelData.index === 0 && bar.core ? bar.core.realtime.messengersBadge : 0
                objectName: modelData.objectName
                Layout.fillWidth: true
                Layout.fillHeight: true
                focusPolicy: Qt.TabFocus
                checkable: false
                Accessible.name: qsTranslate("CorePage", modelData.title)
                HoverToolTip {
                    text: qsTranslate("CorePage", tab.modelData.title)
                    shown: tab.hovered
                    delay: 600
                }
                onClicked: if (bar.core) bar.core.navigate(modelData.index)
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        path: "assets/images/icon_menu/" + tab.modelData.icon + (tab.selected ? "_active" : "") + ".svg"
                        ink: Theme.navigationIcon
                    }
                    Rectangle {
                        objectName: "tabBadge"
                        visible: tab.count > 0
                        x: parent.width / 2 + 14 - width / 2
                        y: parent.height / 2 + 14 - height / 2
                        width: Math.max(18, badgeText.implicitWidth + 8)
                        height: Math.max(18, badgeText.implicitHeight + 8)
                        radius: height / 2
                        color: Theme.red
                        AppText {
                            id: badgeText
                            objectName: "tabBadgeText"
                            anchors.centerIn: parent
                            text: String(tab.count)
                            size: Sizes.textCaption
                            color: Theme.onPrimary
                        }
                    }
                }
            }
        }
    }
}
