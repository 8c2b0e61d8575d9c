import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.CallCard
import Telvoy.Ui

// The call's categories and a new comment, each with its save button, and
// the comments left so far. The comment field starts from the controller's
// draft and then feeds it; a saved comment empties it.
Flickable {
    id: tab
    required property CallCardBloc bloc

    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    component SaveButton: ColumnLayout {
        id: save
        property alias text: button.text
        property bool canSave: false
        property string error: ""
        signal pressed()
        Layout.fillWidth: true
        spacing: Sizes.spacingXs
        Button {
            id: button
            objectName: save.objectName + "Button"
            Layout.alignment: Qt.AlignRight
            enabled: save.canSave
            onClicked: save.pressed()
            contentItem: AppText {
                text: button.text
                color: button.enabled ? Theme.onPrimary : Qt.alpha(Theme.textSecondary, 0.38)
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                radius: Sizes.radiusS
                color: button.enabled ? Theme.primary : Qt.alpha(Theme.grey, 0.25)
            }
        }
        TextEdit {
            objectName: save.objectName + "Error"
            Layout.fillWidth: true
            visible: save.error !== ""
            text: save.error
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            color: Theme.red
            font.pixelSize: Sizes.textNote
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: tab.width - 32
        spacing: Sizes.spacingS
        CallCategorySelect {
            objectName: "cardCategorySelect"
            Layout.fillWidth: true
            selectedCategories: tab.bloc.selectedCategories
            projectCategories: tab.bloc.projectCategories
            interactive: !tab.bloc.saving
            onCategoryAdded: function(name) { tab.bloc.addCategory(name) }
            onCategoryRemoved: function(name) { tab.bloc.removeCategory(name) }
        }
        SaveButton {
            objectName: "saveCategories"
            text: qsTr("Save categories")
            canSave: tab.bloc.canSaveCategories
            error: tab.bloc.categoriesSaveError
            onPressed: tab.bloc.saveCategories()
        }
        Item { Layout.preferredHeight: 8 }
        TextArea {
            id: comment
            objectName: "cardCommentField"
            Layout.fillWidth: true
            readonly property real lineHeight: font.pixelSize * 1.4
            Layout.preferredHeight: lineHeight * 3 + topPadding + bottomPadding
            placeholderText: qsTr("Add a comment to the call...")
            placeholderTextColor: Theme.textHint
            wrapMode: TextEdit.Wrap
            readOnly: tab.bloc.saving
            inputMethodHints: Qt.ImhMultiLine
            background: Rectangle { radius: Sizes.radiusM; color: "transparent"; border.color: Theme.border }
            Component.onCompleted: text = tab.bloc.commentDraft
            onTextChanged: if (text !== tab.bloc.commentDraft) tab.bloc.changeComment(text)
        }
        SaveButton {
            objectName: "saveComment"
            text: qsTr("Add comment")
            canSave: tab.bloc.canSaveComment
            error: tab.bloc.commentSaveError
            onPressed: tab.bloc.saveComment()
        }
        Item { Layout.preferredHeight: 8 }
        CallCommentsList {
            objectName: "cardComments"
            Layout.fillWidth: true
            comments: tab.bloc.comments
        }
    }
    Connections {
        target: tab.bloc
        function onPresented(prompt) {
            if (prompt === CallCardBloc.CommentSaved)
                comment.text = "";
        }
    }
}
