import QtQuick
import QtQuick.Dialogs
import Telvoy.Ui

// A chat's picker of files to attach, in a document of its own: the chat
// makes it at the first "files" of its attach sheet, so that the dialogs
// module loads with it rather than with every chat.
FileDialog {
    id: picker
    // The chat's attachments: the picker's title, the channel's file types.
    required property var attachments
    readonly property DroppedFiles places: DroppedFiles {}
    objectName: "attachFilePicker"
    fileMode: FileDialog.OpenFiles
    currentFolder: picker.places.pickerStartFolder()
    title: picker.attachments ? picker.attachments.pickerTitle : ""
    nameFilters: picker.attachments ? picker.attachments.fileNameFilters : []
    modality: Qt.WindowModal
}
