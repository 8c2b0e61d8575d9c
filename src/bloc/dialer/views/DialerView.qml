import QtQuick
import QtQuick.Controls
import Telvoy.Dialer
import Telvoy.Ui

// The dial pad: the number field over a grid of keys. Every pad shows the one
// number of the main window's DialerBloc; a number typed in one shows up in
// the others. Only the pad the call screen opens from its controls row sends
// key tones (`sendsTones`), for exactly the characters typed, pasted or
// pressed there; the Dialer tab and the pads that pick a transfer or new-call
// target send none, so nothing typed there leaks into a call.
//
// A modal pad (`isModal`, the call screen's sheet) has a header and, once a
// call is placed, asks its host to close it through `closeRequested`, with
// `alsoUnderlying` when the modal beneath should close too.
Item {
    id: view
    objectName: "dialerView"
    required property DialerBloc bloc
    property bool isModal: false
    property bool popUnderlyingModalOnCall: false
    property bool sendsTones: false
    // When set, the call key hands the typed number to it (the transfer
    // sheet's pad transfers the call there) instead of placing a call.
    property var callKeyAction: null

    signal closeRequested(bool alsoUnderlying)

    // The field's text as last seen, and the numbers this pad handed to the
    // controller that it has not yet heard back.
    property string lastText: ""
    property var sentNumbers: []

    implicitWidth: Sizes.dialPadRowWidth + 2 * Sizes.dialerHorizontalPadding
    implicitHeight: column.implicitHeight

    // The field changed from `before` by the agent or a key.
    function commit(before) {
        lastText = field.text;
        sentNumbers = sentNumbers.concat([field.text]);
        bloc.edit(before, field.text, sendsTones);
    }
    function typeKey(character) {
        if (field.text.length >= field.maximumLength)
            return;
        const before = field.text;
        field.text = before + character;
        field.cursorPosition = field.text.length;
        commit(before);
    }
    function deleteLast() {
        if (field.text.length === 0)
            return;
        const before = field.text;
        field.text = before.slice(0, -1);
        field.cursorPosition = field.text.length;
        commit(before);
    }
    function clearText() {
        const before = field.text;
        field.text = "";
        commit(before);
    }
    function placeCall() {
        if (typeof callKeyAction === "function") {
            if (field.text.trim() === "") {
                SnackBars.info(view, qsTr("Please fill phone number"));
                return;
            }
            callKeyAction(field.text);
            clearText();
            if (isModal)
                closeRequested(popUnderlyingModalOnCall);
            return;
        }
        switch (bloc.placeCall(field.text)) {
        case DialerBloc.NoNumber:
            SnackBars.info(view, qsTr("Please fill phone number"));
            return;
        case DialerBloc.TooManyCalls:
            SnackBars.alert(view, qsTr("You have reached maximum active calls"));
            return;
        default:
            clearText();
            if (isModal)
                closeRequested(popUnderlyingModalOnCall);
        }
    }
    function openSms() {
        switch (bloc.openSms(field.text)) {
        case DialerBloc.NoNumber:
            SnackBars.alert(view, qsTr("Enter recipient's number"));
            break;
        case DialerBloc.IncompleteNumber:
            SnackBars.alert(view, qsTr("Enter full recipient's number"));
            break;
        default:
            break;
        }
    }

    // The shared number changed elsewhere: shown here without tones and
    // without handing it back.
    Connections {
        target: view.bloc
        function onStateChanged() {
            const number = view.bloc.phoneNumber;
            const echo = view.sentNumbers.indexOf(number);
            if (echo >= 0) {
                view.sentNumbers = view.sentNumbers.slice(echo + 1);
                return;
            }
            if (number !== field.text) {
                field.text = number;
                field.cursorPosition = number.length;
                view.lastText = number;
            }
        }
    }
    Component.onCompleted: {
        field.text = bloc.phoneNumber;
        lastText = field.text;
    }

    // A tap beside the field takes the keyboard focus from it.
    TapHandler { onTapped: view.forceActiveFocus() }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            width: parent.width
            spacing: Sizes.dialerPadding

            Item {
                visible: view.isModal
                width: parent.width
                height: 48
                AppText {
                    anchors.left: parent.left
                    anchors.leftMargin: Sizes.spacingL
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Dialer")
                    size: Sizes.textTitle
                    color: Theme.textSecondary
                }
                ToolButton {
                    objectName: "dialerCloseButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    background: Item {}
                    contentItem: MaterialIcon { name: "close"; size: 24; color: Theme.textSecondary }
                    onClicked: view.closeRequested(false)
                }
            }

            TextField {
                id: field
                objectName: "dialerField"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Sizes.dialPadRowWidth
                maximumLength: 120
                focus: true
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                // Clear of the clear button, and as much on the left: the number stays centred.
                leftPadding: rightPadding
                rightPadding: clearButton.width
                font.family: Theme.fontFamily
                font.pixelSize: Sizes.font(Sizes.textHeadline)
                color: Theme.textPrimary
                selectionColor: Theme.textSelection
                placeholderText: qsTr("Type phone number")
                placeholderTextColor: Qt.alpha(Theme.icon, 0.4)
                inputMethodHints: Qt.ImhNoPredictiveText
                background: Rectangle { radius: Sizes.radiusM; color: Theme.fieldBackground }
                // Once in the window (a view made by a loader is placed after
                // its completion).
                Component.onCompleted: Qt.callLater(function() { field.forceActiveFocus(); })
                onTextEdited: {
                    const before = view.lastText;
                    const cleaned = view.bloc.format(before, text, cursorPosition);
                    if (cleaned.text !== text) {
                        text = cleaned.text;
                        cursorPosition = cleaned.caret;
                    }
                    view.commit(before);
                }
                onAccepted: view.placeCall()

                ToolButton {
                    id: clearButton
                    objectName: "dialerClearButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    background: Item {}
                    contentItem: MaterialIcon { name: "close"; size: 26; color: Theme.textSecondary }
                    onClicked: view.clearText()
                }
            }

            Grid {
                id: pad
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                spacing: Sizes.dialerPadding
                readonly property real cell: (Sizes.dialPadRowWidth - 2 * spacing) / 3

                Repeater {
                    model: [
                        { c: "1", l: " " }, { c: "2", l: "ABC" }, { c: "3", l: "DEF" },
                        { c: "4", l: "GHI" }, { c: "5", l: "JKL" }, { c: "6", l: "MNO" },
                        { c: "7", l: "PQRS" }, { c: "8", l: "TUV" }, { c: "9", l: "WXYZ" },
                        { c: "*", l: "" }, { c: "0", l: "+" }, { c: "#", l: "" },
                    ]
                    DialKey {
                        required property var modelData
                        objectName: "dialKey_" + modelData.c
                        width: pad.cell
                        height: pad.cell
                        character: modelData.c
                        letters: modelData.l
                        longPressAction: modelData.c === "0" ? function() { view.typeKey("+") } : null
                        onTapped: view.typeKey(character)
                    }
                }
                DialKey {
                    objectName: "dialerSmsButton"
                    width: pad.cell
                    height: pad.cell
                    kind: "sms"
                    fill: "transparent"
                    tip: qsTr("Send SMS")
                    onTapped: view.openSms()
                }
                DialKey {
                    objectName: "dialerCallButton"
                    width: pad.cell
                    height: pad.cell
                    kind: "call"
                    fill: Theme.primary
                    onTapped: view.placeCall()
                }
                DeleteKey {
                    objectName: "dialerDeleteButton"
                    width: pad.cell
                    height: pad.cell
                    onDeleteOne: view.deleteLast()
                }
            }
        }
    }
}
