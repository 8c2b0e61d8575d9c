import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A page with a title bar on the page background. With `backAction` the back
// button runs it; without, a back button shows only when the page can be closed.
// `title` (the page's own) is an English text, translated here.
Page {
    id: page
    property var backAction: null
    // Items at the right end of the title bar.
    property alias actions: actionsHolder.data
    default property alias body: bodyHolder.data
    readonly property bool canGoBack: typeof backAction === "function"
                                      || (StackView.view !== null && StackView.view.depth > 1)

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        height: 56
        background: Rectangle { color: Theme.background }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: page.canGoBack ? Sizes.spacingXs : Sizes.spacingL
            spacing: Sizes.spacingXs
            ToolButton {
                objectName: "pageBackButton"
                visible: page.canGoBack
                contentItem: MaterialIcon { name: "arrow_back"; size: Sizes.iconL; color: Theme.textSecondary }
                onClicked: {
                    if (typeof page.backAction === "function")
                        page.backAction();
                    else if (page.StackView.view)
                        page.StackView.view.pop();
                }
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr(page.title)
                size: Sizes.textHeadline
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            Row { id: actionsHolder; Layout.rightMargin: Sizes.spacingS; spacing: Sizes.spacingXs }
        }
    }
    Item { id: bodyHolder; anchors.fill: parent }
}
