import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The settings menu of the call pages. Leaving it (or any page it opened)
// saves the whole settings document to the cloud through the main window's
// controller, which tells the agent the outcome, and closes the top page.
SettingsPage {
    id: page
    objectName: "settingsMenu"
    readonly property string routeName: "SettingsView"
    // The main window's controller: saveSettingsToCloud(showResult) and
    // autoAnswerManaged.
    required property var core
    required property SettingsScreens screens

    title: qsTr("Settings")
    backAction: function() {
        page.core.saveSettingsToCloud(true);
        if (page.StackView.view)
            page.StackView.view.pop();
    }

    function open(component) {
        page.StackView.view.push(component, { screens: page.screens, backAction: page.backAction });
    }

    component Entry: ItemDelegate {
        id: entry
        property string subtitle
        Layout.fillWidth: true
        leftPadding: 0
        focusPolicy: Qt.StrongFocus
        Keys.onSpacePressed: entry.clicked()
        contentItem: Column {
            spacing: 2
            opacity: entry.enabled ? 1 : 0.4
            SettingsTitleText { text: entry.text; width: parent.width; wrapMode: Text.Wrap }
            SettingsNote {
                objectName: entry.objectName + "Subtitle"
                visible: entry.subtitle.length > 0
                text: entry.subtitle
                width: parent.width
            }
        }
    }

    Entry {
        objectName: "voipSettingsEntry"
        text: qsTr("VoIP settings")
        onClicked: page.open(voipPage)
    }
    Entry {
        objectName: "autoAnswerEntry"
        readonly property bool managed: page.core ? page.core.autoAnswerManaged === true : false
        text: qsTr("Auto answer")
        enabled: !managed
        subtitle: managed ? qsTr("Managed by administrator") : ""
        onClicked: page.open(autoAnswerPage)
    }
    Entry {
        objectName: "powerDialerSettingsEntry"
        text: qsTr("Power Dialer settings")
        onClicked: page.open(powerDialerPage)
    }

    Component { id: voipPage; VoIPSettingsView {} }
    Component { id: autoAnswerPage; AutoAnswerSettingsView {} }
    Component { id: powerDialerPage; PowerDialerSettingsView {} }
}
