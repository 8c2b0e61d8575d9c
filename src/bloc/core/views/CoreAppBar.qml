import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.Core
import Telvoy.Ui

// The main page's app bar: the agent's avatar, which opens the drawer, and
// the title of the current tab. The ring and the presence badge show only
// while the line is registered; until then a thin orange spinner turns
// behind the photo.
Rectangle {
    id: bar
    required property CoreBloc core
    property string title: ""
    // The SIP registration itself: a connected transport whose registration
    // failed takes no calls, so it does not count.
    property bool registered: false
    property bool autoAnswer: false
    // The Contact book tab's "Create new contact" (the page decides when).
    property bool offersNewContact: false
    signal avatarTapped()
    signal newContactRequested()
    implicitHeight: 56
    color: Theme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Sizes.spacingS
        anchors.rightMargin: Sizes.spacingS
        spacing: Sizes.spacingM
        AbstractButton {
            id: avatar
            objectName: "userAvatar"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("Select status")
            onClicked: bar.avatarTapped()
            contentItem: Item {
                BusyIndicator {
                    objectName: "avatarSpinner"
                    anchors.fill: parent
                    anchors.margins: -Sizes.spacingXxs
                    visible: !bar.registered
                    running: visible
                    Material.accent: Theme.orange
                }
                Rectangle {
                    objectName: "avatarRing"
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: bar.core ? Theme.statusColor(bar.core.status.equivalentId) : "transparent"
                    visible: bar.registered
                }
                UserPhotoAvatar {
                    anchors.centerIn: parent
                    size: 36
                    photoUrl: bar.core ? bar.core.user.photoUrl : ""
                    fallback: Component { DummyIcon {} }
                }
                StatusIcon {
                    objectName: "user-avatar"
                    visible: bar.registered
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    kind: !bar.core ? "dot" : ["dot", "dndOneHour", "dndAllDay", "dnd"][bar.core.status.equivalentId] || "dot"
                    isAvatar: true
                    isAutoAnswerEnabled: kind === "dot" && bar.autoAnswer
                }
            }
        }
        AppText {
            objectName: "pageTitle"
            Layout.fillWidth: true
            text: bar.title
            size: Sizes.textTitle
            weight: Font.DemiBold
            color: Theme.textSecondary
            spacing: 0.15
            elide: Text.ElideRight
        }
        ToolButton {
            id: newContact
            objectName: "createNewContactButton"
            visible: bar.offersNewContact
            Layout.rightMargin: Sizes.spacingS
            Accessible.name: qsTr("Create new contact")
            contentItem: MaterialIcon { name: "person_add"; size: Sizes.iconL; color: Theme.primary }
            onClicked: bar.newContactRequested()
            // The hint goes at once when the button is pressed or hidden:
            // a fading one would stand over the form the button opens and
            // take the agent's first click there.
            HoverToolTip {
                objectName: "newContactHint"
                text: qsTr("Create new contact")
                shown: newContact.hovered && !newContact.pressed && newContact.visible
            }
        }
    }
}
