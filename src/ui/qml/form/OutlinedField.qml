import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A validated text field with an outlined box in the primary colour, a floating
// label, an optional leading icon and an error line; `maxLength` caps the input
// without a counter.
ColumnLayout {
    id: root
    property string hint
    property string label
    property int maxLength: 32767
    property var validator: null           // function(text) -> error text or null
    property var errorText: null
    property string leadingGlyph: ""
    property real textSize: Sizes.textSubtitle
    property real verticalPadding: Sizes.spacingL
    property bool validateOnChange: false
    property alias text: input.text
    property alias input: input
    property alias echoMode: input.echoMode
    property alias trailing: trailingHolder.data
    property string validationError: ""
    readonly property string shownError: errorText ? errorText : validationError

    signal changed(string text)
    signal submitted(string text)

    function validate() {
        var e = typeof validator === "function" ? validator(input.text) : null;
        validationError = e ? e : "";
        return !e;
    }

    spacing: Sizes.spacingXs

    Item {
        Layout.fillWidth: true
        implicitHeight: input.implicitHeight + 8
        TextField {
            id: input
            y: 8
            width: parent.width
            maximumLength: root.maxLength
            placeholderText: input.activeFocus || text.length || !root.label.length ? root.hint : ""
            placeholderTextColor: Theme.textHint
            color: Theme.textPrimary
            selectionColor: Theme.textSelection
            font.family: Theme.fontFamily
            font.pixelSize: Sizes.font(root.textSize)
            leftPadding: root.leadingGlyph.length ? leading.x + leading.width + Sizes.spacingS : Sizes.spacingM
            rightPadding: trailingHolder.children.length ? trailingHolder.width + trailingHolder.anchors.rightMargin : Sizes.spacingM
            topPadding: root.verticalPadding
            bottomPadding: root.verticalPadding
            onTextEdited: {
                if (root.validateOnChange)
                    root.validate();
                root.changed(text);
            }
            onAccepted: root.submitted(text)
            background: Rectangle {
                radius: Sizes.radiusS
                color: "transparent"
                border.width: input.activeFocus ? 2 : 1
                border.color: root.shownError.length ? Theme.red : Theme.primary
            }
        }
        MaterialIcon {
            id: leading
            visible: root.leadingGlyph.length > 0
            name: root.leadingGlyph
            size: 22
            color: Theme.textStrong
            x: 10
            anchors.verticalCenter: input.verticalCenter
        }
        Item {
            id: trailingHolder
            width: 40; height: 40
            anchors.right: input.right
            anchors.rightMargin: Sizes.spacingXs
            anchors.verticalCenter: input.verticalCenter
        }
        // The floating label sits on the outline once the field has focus or text.
        Rectangle {
            readonly property bool floating: input.activeFocus || input.text.length > 0
            visible: root.label.length > 0
            x: floating ? 8 : input.leftPadding - 4
            y: floating ? 8 - height / 2 : input.y + (input.height - height) / 2
            width: labelText.implicitWidth + 8
            height: labelText.implicitHeight
            color: floating ? Theme.background : "transparent"
            AppText {
                id: labelText
                anchors.centerIn: parent
                text: root.label
                size: parent.floating ? Sizes.textCaption : root.textSize
                color: parent.floating ? (root.shownError.length ? Theme.error : Theme.brandText) : Theme.textHint
            }
        }
    }
    AppText {
        objectName: root.objectName.length ? root.objectName + "Error" : ""
        Layout.fillWidth: true
        Layout.leftMargin: Sizes.spacingM
        visible: root.shownError.length > 0
        text: root.shownError
        size: Sizes.textCaption
        color: Theme.error
        wrapMode: Text.Wrap
    }
}
