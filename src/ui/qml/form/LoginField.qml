import QtQuick
import Telvoy.Ui

// The user-name field of the sign-in form.
OutlinedField {
    id: root
    leadingGlyph: "person"
    textSize: Sizes.textSubtitle
    verticalPadding: Sizes.spacingL
    input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    // "Next": the focus moves on to the next field.
    input.onAccepted: input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
}
