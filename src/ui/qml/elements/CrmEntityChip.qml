import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Telvoy.Ui

// One CRM record of a caller or client as a rounded chip: its kind ("Lead",
// "Deal" or "Contact") on light green; a press opens the record's address as
// a web page, and anything else is refused with "Could not launch ".
T.Button {
    id: chip
    // {"kind": 0 lead, 1 deal, 2 contact; "link": the record's address}
    property var entity: ({ "kind": 0, "link": "" })
    property real lineHeight: 0 // 0: the font's own

    readonly property string kindName: entity.kind === 1 ? qsTr("Deal")
                                       : entity.kind === 2 ? qsTr("Contact") : qsTr("Lead")

    objectName: "crmChip_" + ["lead", "deal", "contact"][entity.kind]
    implicitWidth: Math.min(label.implicitWidth + 32, 140)
    implicitHeight: 36
    padding: 0
    contentItem: AppText {
        id: label
        text: chip.kindName
        size: Sizes.textBody
        color: Theme.darkText
        lineHeight: chip.lineHeight > 0 ? chip.lineHeight : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 8
    }
    background: Rectangle {
        radius: height / 2
        color: chip.pressed ? Qt.darker(Theme.lightGreen, 1.1) : Theme.lightGreen
    }
    onClicked: {
        if (!LinkOpener.openWeb(chip.entity.link))
            SnackBars.alert(chip, qsTr("Could not launch ") + chip.entity.link);
    }
}
