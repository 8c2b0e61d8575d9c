import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.CallCard
import Telvoy.Ui

// The call's categories and a comment, over the call's card controller. What
// was not saved is thrown away when the block goes.
Rectangle {
    id: block
    objectName: "callCategoryBlock"
    property CallCardBloc bloc: null
    signal closeRequested()
    color: Theme.categoryBlock
    radius: Sizes.radiusL
    implicitHeight: column.implicitHeight + 24
    // The header sits on the call's colour whatever the theme.
    readonly property color headerColor: Theme.categoryHeader

    Component.onDestruction: if (bloc) bloc.discardDraft()

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Sizes.spacingM }
        spacing: Sizes.spacingS
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Call categories and comment")
                font.pixelSize: Sizes.textBody
                font.weight: Font.DemiBold
                color: block.headerColor
            }
            ToolButton {
                objectName: "categoryCloseButton"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close")
                contentItem: MaterialIcon { name: "close"; color: block.headerColor }
                onClicked: block.closeRequested()
            }
        }
        BusyIndicator {
            objectName: "categoryLoading"
            visible: block.bloc !== null && block.bloc.status === CallCardBloc.Loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        ColumnLayout {
            visible: block.bloc !== null && block.bloc.status === CallCardBloc.Error
            Layout.fillWidth: true
            TextEdit {
                objectName: "categoryError"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.red
                text: block.bloc ? block.bloc.errorMessage : ""
            }
            PrimaryButton {
                objectName: "categoryRetryButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Retry")
                pressAction: function() { block.bloc.load(); }
            }
        }
        Loader {
            Layout.fillWidth: true
            active: block.bloc !== null && block.bloc.status === CallCardBloc.Loaded
            sourceComponent: form
        }
    }

    component SaveButton: Button {
        id: save
        Layout.alignment: Qt.AlignRight
        contentItem: Label {
            textFormat: Text.PlainText
            text: save.text
            color: save.enabled ? Theme.categorySaveLabel : Theme.categorySaveDisabledLabel
            horizontalAlignment: Text.AlignHCenter
        }
        background: Rectangle { radius: Sizes.radiusS; color: save.enabled ? Theme.onCall : Theme.categorySaveDisabled }
    }
    component SaveError: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: Text.Wrap
        color: Theme.red
    }

    Component {
        id: form
        ColumnLayout {
            id: formColumn
            spacing: Sizes.spacingS
            // The form's inputs keep the light look whatever the theme.
            Material.theme: Material.Light
            CallCategorySelect {
                objectName: "categoryPicker"
                Layout.fillWidth: true
                selectedCategories: block.bloc.selectedCategories
                projectCategories: block.bloc.projectCategories
                interactive: !block.bloc.saving
                onCategoryAdded: function(name) { block.bloc.addCategory(name) }
                onCategoryRemoved: function(name) { block.bloc.removeCategory(name) }
            }
            SaveButton {
                objectName: "saveCategoriesButton"
                text: qsTr("Save categories")
                enabled: block.bloc.canSaveCategories
                onClicked: block.bloc.saveCategories()
            }
            SaveError {
                objectName: "categoriesSaveError"
                visible: block.bloc.categoriesSaveError !== ""
                text: block.bloc.categoriesSaveError
            }
            TextArea {
                id: comment
                objectName: "commentField"
                Layout.fillWidth: true
                Layout.minimumHeight: font.pixelSize * 3 * 1.4
                Layout.maximumHeight: font.pixelSize * 6 * 1.4
                placeholderText: qsTr("Add a comment to the call...")
                font.pixelSize: Sizes.textBody
                wrapMode: TextEdit.Wrap
                enabled: !block.bloc.saving
                background: Rectangle { color: Theme.onCall; radius: Sizes.radiusS }
                Component.onCompleted: text = block.bloc.commentDraft
                onTextChanged: if (text !== block.bloc.commentDraft) block.bloc.changeComment(text)
            }
            // A saved (or discarded) draft empties the field.
            property string lastDraft: block.bloc.commentDraft
            Connections {
                target: block.bloc
                function onStateChanged() {
                    const draft = block.bloc.commentDraft;
                    if (block.bloc.status === CallCardBloc.Loaded && formColumn.lastDraft !== "" && draft === "")
                        comment.text = "";
                    formColumn.lastDraft = draft;
                }
            }
            SaveButton {
                objectName: "saveCommentButton"
                text: qsTr("Add comment")
                enabled: block.bloc.canSaveComment
                onClicked: block.bloc.saveComment()
            }
            SaveError {
                objectName: "commentSaveError"
                visible: block.bloc.commentSaveError !== ""
                text: block.bloc.commentSaveError
            }
            Rectangle {
                visible: block.bloc.comments.length > 0
                Layout.fillWidth: true
                height: 1
                color: Theme.categoryDivider
            }
            CallCommentsList {
                objectName: "commentsList"
                Layout.fillWidth: true
                comments: block.bloc.comments
            }
        }
    }
}
