import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A field of the contact form: the translated, upper-cased label always above,
// an underline that turns the primary colour with focus, a leading icon and an
// optional trailing menu. It validates itself on every change.
ColumnLayout {
    id: root
    property string label                  // English text, translated here
    property string iconName: "person"
    property alias text: input.text
    property alias input: input
    property int maxLength: 50
    property var validator: null
    property string hint
    property Component suffix: null
    property var autofocus: null
    property string validationError: ""

    function validate() {
        var e = typeof validator === "function" ? validator(input.text) : null;
        validationError = e ? e : "";
        return !e;
    }

    spacing: Sizes.spacingXxs
    RowLayout {
        Layout.fillWidth: true
        spacing: Sizes.spacingM
        MaterialIcon {
            id: icon
            name: root.iconName
            size: 18
            color: Theme.textHint
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Sizes.spacingXl
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText {
                text: qsTr(root.label).toUpperCase()
                size: Sizes.textCaption
                color: Theme.textSecondary
            }
            TextField {
                id: input
                Layout.fillWidth: true
                maximumLength: root.maxLength
                placeholderText: root.hint
                placeholderTextColor: Theme.textHint
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Sizes.font(Sizes.textBody)
                leftPadding: 0
                rightPadding: 0
                topPadding: Sizes.spacingL
                bottomPadding: Sizes.spacingL
                focus: root.autofocus === true
                onTextEdited: root.validate()
                Component.onCompleted: if (root.autofocus === true) forceActiveFocus()
                background: Item {
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: input.activeFocus ? 2 : 1
                        color: input.activeFocus ? Theme.primary : Theme.border
                    }
                }
            }
        }
        Loader {
            sourceComponent: root.suffix
            active: root.suffix !== null
            visible: active
            Layout.alignment: Qt.AlignVCenter
        }
    }
    AppText {
        Layout.fillWidth: true
        // Under the field, past the icon.
        Layout.leftMargin: icon.width + Sizes.spacingM
        visible: root.validationError.length > 0
        text: root.validationError
        size: Sizes.textCaption
        color: Theme.error
        wrapMode: Text.Wrap
    }
}
