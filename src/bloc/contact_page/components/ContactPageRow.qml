import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// One dense row of a contact page: a grey icon, a small label above the
// value on one line. A tap runs `tapAction` only when it is given; a long
// press always runs `longPressAction`.
ItemDelegate {
    id: row
    property string iconName: "phone"
    property string label
    property string value
    property var tapAction: null
    property var longPressAction: null

    readonly property bool tappable: typeof tapAction === "function"

    // Read aloud (and by the harness) as the value it shows.
    text: row.value
    width: parent ? parent.width : implicitWidth
    height: 56
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    background: Rectangle { color: row.hovered ? Qt.alpha(Theme.textSecondary, 0.06) : "transparent" }
    contentItem: RowLayout {
        spacing: Sizes.spacingL
        MaterialIcon { name: row.iconName; size: 22; color: Theme.grey }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingXxs
            AppText { text: row.label; size: Sizes.textCaption; color: Theme.textSecondary }
            AppText {
                objectName: "rowValue"
                Layout.fillWidth: true
                text: row.value
                size: Sizes.textBody
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    onClicked: if (row.tappable) row.tapAction()
    onPressAndHold: if (typeof row.longPressAction === "function") row.longPressAction()
}
