import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// The frame of every settings page: the title with a back button that runs
// `backAction`; the system back (Escape, the Back key) runs it too instead
// of leaving the page. The children stand in a scrolling column.
Page {
    id: page
    // What going back does (the settings menu's: save to the cloud, close the page).
    property var backAction: null
    default property alias content: column.data

    function goBack() {
        if (typeof page.backAction === "function")
            page.backAction();
        else if (page.StackView.view)
            page.StackView.view.pop();
    }

    // The keyboard's Tab chain starts in the page shown.
    StackView.onActivated: page.forceActiveFocus()

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        height: 56
        background: Rectangle { color: Theme.background }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Sizes.spacingXs
            spacing: Sizes.spacingXs
            ToolButton {
                objectName: "settingsBackButton"
                // The keyboard goes back with Escape; Tab starts at the content.
                focusPolicy: Qt.ClickFocus
                Accessible.name: qsTr("Back")
                contentItem: MaterialIcon { name: "arrow_back"; size: 24; color: Theme.textSecondary }
                onClicked: page.goBack()
            }
            AppText {
                Layout.fillWidth: true
                text: page.title
                size: Sizes.textHeadline
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
        }
    }
    Shortcut {
        enabled: page.StackView.status === StackView.Active && page.visible
        sequences: [StandardKey.Back, "Escape"]
        onActivated: page.goBack()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: flick.width - 32
            spacing: Sizes.spacingXs
        }
    }
}
