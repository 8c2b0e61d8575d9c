import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The search bar of lists: 40 high on the hover fill, a grey search icon and
// hint, and an optional clear button.
TextField {
    id: root
    property bool autofocus: false
    property bool showClear: false
    property var clearAction: null
    signal changed(string text)

    implicitHeight: 40
    leftPadding: searchIcon.x + searchIcon.width + Sizes.spacingS
    rightPadding: showClear ? clearButton.width : Sizes.spacingM
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    placeholderText: qsTr("Search")
    placeholderTextColor: Theme.grey
    color: Theme.textSecondary
    selectionColor: Theme.textSelection
    font.family: Theme.fontFamily
    font.pixelSize: Sizes.font(Sizes.textSubtitle)
    font.letterSpacing: 0.44
    onTextEdited: changed(text)
    Component.onCompleted: if (autofocus) forceActiveFocus()
    background: Rectangle {
        radius: Sizes.radiusM
        color: Theme.hover
    }
    MaterialIcon {
        id: searchIcon
        name: "search"
        size: 22
        color: Theme.grey
        x: 10
        anchors.verticalCenter: parent.verticalCenter
    }
    ToolButton {
        id: clearButton
        visible: root.showClear
        width: 40; height: 40
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        background: Item {}
        contentItem: MaterialIcon { name: "close"; size: Sizes.iconL; color: Theme.grey }
        onClicked: if (root.showClear && typeof root.clearAction === "function") root.clearAction()
    }
}
