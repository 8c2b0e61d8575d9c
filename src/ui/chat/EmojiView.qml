import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The emoji picker under the chat: search, a grid of ten columns and the
// category bar (recent ones first). Emojis that take skin tones offer them on
// a long press.
Rectangle {
    id: picker
    signal picked(string emoji)

    property int category: -1 // -1: recent
    property bool searching: false
    color: Theme.background

    function choose(e) {
        EmojiSet.use(e)
        picker.picked(e)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            id: searchField
            objectName: "emojiSearch"
            visible: picker.searching
            Layout.fillWidth: true
            placeholderText: qsTr("Search")
        }

        GridView {
            id: grid
            objectName: "emojiGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            cellWidth: width / 10
            cellHeight: Math.min(cellWidth, 36)
            model: picker.searching && searchField.text.length > 0 ? EmojiSet.search(searchField.text)
                 : picker.category < 0 ? EmojiSet.recent.map(e => ({ e: e, name: "", skin: false }))
                 : EmojiSet.emojis(picker.category)
            delegate: ItemDelegate {
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight
                padding: 0
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: modelData.e
                    font.family: "Noto Color Emoji"
                    font.pixelSize: Math.min(24, grid.cellHeight - 8)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                ToolTip.visible: hovered && modelData.name.length > 0
                ToolTip.text: modelData.name // own-text: the emoji set's names
                onClicked: picker.choose(modelData.e)
                onPressAndHold: if (modelData.skin) { tones.base = modelData.e; tones.popup() }
            }

            AppText {
                objectName: "noRecents"
                anchors.centerIn: parent
                visible: picker.category < 0 && !picker.searching && EmojiSet.recent.length === 0
                text: qsTr("No Recents")
                color: Theme.grey
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            color: Theme.background
            RowLayout {
                anchors.fill: parent
                spacing: 0
                ToolButton {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentItem: MaterialIcon { name: "search"; size: Sizes.iconM; color: picker.searching ? Theme.primary : Theme.grey }
                    onClicked: { picker.searching = !picker.searching; if (picker.searching) searchField.forceActiveFocus() }
                }
                Repeater {
                    model: [-1].concat(EmojiSet.categories.map((c, i) => i))
                    delegate: ToolButton {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        contentItem: Item {
                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: modelData < 0
                                name: "access_time"
                                size: 20
                                color: picker.category === modelData ? Theme.primary : Theme.grey
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: modelData >= 0
                                textFormat: Text.PlainText
                                text: modelData >= 0 ? EmojiSet.emojis(modelData)[0].e : ""
                                font.family: "Noto Color Emoji"
                                font.pixelSize: Sizes.textTitle
                                opacity: picker.category === modelData ? 1 : 0.5
                            }
                            Rectangle {
                                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                                height: 2
                                color: Theme.primary
                                opacity: picker.category === modelData ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 300 } }
                            }
                        }
                        onClicked: { picker.category = modelData; picker.searching = false }
                    }
                }
            }
        }
    }

    Menu {
        id: tones
        property string base
        Repeater {
            model: 5
            delegate: MenuItem {
                required property int index
                text: EmojiSet.withSkinTone(tones.base, index + 1) // own-text: the emoji set's characters
                font.family: "Noto Color Emoji"
                onTriggered: picker.choose(text)
            }
        }
    }
}
