import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The two system-wide hotkeys: Ctrl+Shift and one last key each. A changed
// key asks the main window to register both hotkeys again; a switched flag
// needs no registration (the main window reads it at each press).
SettingsPage {
    id: page
    objectName: "hotkeysSettingsPage"
    readonly property string routeName: "HotkeysSettingsView"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property HotkeysSettingsBloc bloc: screens.createHotkeysSettings(page)

    title: qsTr("Hotkeys")

    // The keys of the last loaded state: a change of either re-registers.
    property int shownAccept: -1
    property int shownDecline: -1
    Connections {
        target: page.bloc
        function onStateChanged() {
            if (!page.bloc.loaded)
                return;
            const changed = page.shownAccept >= 0 && (page.shownAccept !== page.bloc.acceptCallKeyCode
                                                      || page.shownDecline !== page.bloc.declineEndCallKeyCode);
            page.shownAccept = page.bloc.acceptCallKeyCode;
            page.shownDecline = page.bloc.declineEndCallKeyCode;
            if (changed && page.core)
                page.core.reRegisterHotkeys();
        }
    }
    Component.onCompleted: if (bloc.loaded) { shownAccept = bloc.acceptCallKeyCode; shownDecline = bloc.declineEndCallKeyCode; }

    // A tap beside the controls ends any listening and clears the errors.
    TapHandler {
        parent: page.contentItem
        onTapped: {
            page.forceActiveFocus();
            page.bloc.clearErrors();
        }
    }

    component HotkeyRow: ColumnLayout {
        id: row
        property HotkeysSettingsBloc bloc
        property bool answer
        property string title
        property bool enabledFlag
        property int keyCode
        property int otherKeyCode
        property int defaultCode
        property string error
        Layout.fillWidth: true
        spacing: Sizes.spacingXs
        RowLayout {
            Layout.fillWidth: true
            SettingsSubTitleText { text: row.title; Layout.fillWidth: true; wrapMode: Text.Wrap; maximumLineCount: 2 }
            CheckBox {
                objectName: (row.answer ? "accept" : "decline") + "EnabledBox"
                checked: row.enabledFlag
                onToggled: {
                    const next = checked;
                    checked = Qt.binding(function() { return row.enabledFlag; });
                    row.bloc.toggle(row.answer, next);
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            HotkeyCaptureButton {
                objectName: (row.answer ? "accept" : "decline") + "CaptureButton"
                bloc: row.bloc
                keyCode: row.keyCode
                otherKeyCode: row.otherKeyCode
                onKeyChosen: function(code) { row.bloc.keyChanged(row.answer, code) }
                onInvalidKey: row.bloc.setError(row.answer, qsTr("Use A-Z or 0-9"))
                onDuplicateKey: row.bloc.setError(row.answer, qsTr("This combination already exists"))
            }
            ToolButton {
                objectName: (row.answer ? "accept" : "decline") + "RestoreButton"
                enabled: row.keyCode !== row.defaultCode
                contentItem: MaterialIcon { name: "close"; size: 20; color: Theme.textSecondary; opacity: parent.enabled ? 1 : 0.4 }
                onClicked: row.bloc.restoreDefault(row.answer)
            }
        }
        AppText {
            objectName: (row.answer ? "accept" : "decline") + "Error"
            visible: row.error.length > 0
            text: row.error
            color: Theme.red
            size: Sizes.textCaption
        }
    }

    LoadingView { visible: !page.bloc.loaded; Layout.alignment: Qt.AlignHCenter }
    AppText {
        visible: page.bloc.loaded
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.StyledText // own-text: our own bold key names
        text: "<b>Ctrl + Shift </b> " + qsTr("is the base combination for all actions. You can only change the last key")
    }
    HotkeyRow {
        visible: page.bloc.loaded
        bloc: page.bloc
        answer: true
        title: qsTr("Answer call")
        enabledFlag: page.bloc.isAcceptCallEnabled
        keyCode: page.bloc.acceptCallKeyCode
        otherKeyCode: page.bloc.declineEndCallKeyCode
        defaultCode: 0x70004
        error: page.bloc.acceptCallError
    }
    Rectangle { visible: page.bloc.loaded; Layout.fillWidth: true; height: 1; color: Theme.divider }
    HotkeyRow {
        visible: page.bloc.loaded
        bloc: page.bloc
        answer: false
        title: qsTr("Hang up / Reject call")
        enabledFlag: page.bloc.isDeclineEndCallEnabled
        keyCode: page.bloc.declineEndCallKeyCode
        otherKeyCode: page.bloc.acceptCallKeyCode
        defaultCode: 0x70007
        error: page.bloc.declineEndCallError
    }
    Button {
        objectName: "restoreAllButton"
        visible: page.bloc.loaded
        Layout.topMargin: Sizes.spacingL
        Layout.alignment: Qt.AlignHCenter
        highlighted: true
        text: qsTr("Restore all defaults")
        enabled: page.bloc.acceptCallKeyCode !== 0x70004 || page.bloc.declineEndCallKeyCode !== 0x70007
        onClicked: page.bloc.restoreDefaults()
    }
}
