import QtQuick
import Telvoy.Ui

// A round picture of a person or a department: background, picture (decoded
// image, else the photo address, else the initials), status ring and dot, or the
// phone badge of a contact that came from the phone.
Item {
    id: root
    property string name
    property url imageSource          // decoded image bytes, e.g. from an image provider
    property url photoUrl
    property real size: 40
    property bool phoneBadge: false
    property var backgroundColor: undefined
    property var statusColor: undefined

    readonly property bool hasStatus: statusColor !== undefined && statusColor !== null
    readonly property var layout: Badges.avatarLayout(size, hasStatus, phoneBadge)
    readonly property string initials: UiText.initials(name)
    readonly property bool hasBytes: imageSource.toString().length > 0
    readonly property bool pictureShown: picture.item !== null && picture.item.status === Image.Ready

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: root.backgroundColor !== undefined && root.backgroundColor !== null ? root.backgroundColor : Theme.avatarBackground
    }
    // The initials, until a picture has arrived and for good when none does.
    Text {
        anchors.centerIn: parent
        visible: !root.pictureShown
        textFormat: Text.PlainText
        text: root.initials
        // Dark words on a light disc (the light theme's pale blue), white on
        // a deep one.
        color: Theme.wordsOn(disc.color)
        font.family: Theme.fontFamily
        font.pixelSize: Sizes.font(Sizes.textSubtitle)
        font.weight: Font.DemiBold
        font.letterSpacing: 0.15
    }
    // The picture, clipped to the circle, made only where there is one to
    // show: a list makes an avatar a row at a time, and a canvas of its own
    // costs a row more than its texts.
    Loader {
        id: picture
        anchors.fill: parent
        active: root.hasBytes || root.photoUrl.toString().length > 0
        sourceComponent: RoundPicture {
            source: root.hasBytes ? root.imageSource : root.photoUrl
            visible: status === Image.Ready
        }
    }
    Rectangle {
        visible: root.layout.statusRing
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: root.hasStatus ? root.statusColor : "transparent"
    }
    Loader {
        active: root.layout.statusRing
        x: root.layout.dotCenterX - width / 2
        y: root.layout.dotCenterY - height / 2
        sourceComponent: StatusIcon {
            kind: "dot"
            isAvatar: true
            customColor: root.hasStatus ? root.statusColor : undefined
        }
    }
    Loader {
        active: root.layout.phoneBadge
        x: root.size - width
        y: root.size - height
        sourceComponent: Rectangle {
            width: root.layout.phoneBadgeSize
            height: width
            radius: width / 2
            color: Theme.disabledGrey
            border.width: 1
            border.color: Theme.background
            MaterialIcon {
                anchors.centerIn: parent
                name: "phone_android"
                size: root.layout.phoneIconSize
                color: Theme.onPrimary
            }
        }
    }
}
