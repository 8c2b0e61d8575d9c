import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The settings menu: every section, the network monitor, support, about and
// (for debug accounts) the debug screens, with the build's version at its
// foot. Leaving a section saves the whole settings document to the cloud
// through the main window's controller, which tells the agent the outcome;
// leaving the menu itself saves nothing.
SettingsPage {
    id: page
    objectName: "settingsMenu"
    readonly property string routeName: "SettingsView"
    // The main window as the settings pages see it (carried to every page).
    required property SettingsHost core
    required property SettingsScreens screens

    title: qsTr("Settings")

    // The back rule of a section: the cloud save is only queued, the
    // section closes at once.
    function sectionBack() {
        page.core.saveSettingsToCloud(true);
        if (page.StackView.view)
            page.StackView.view.pop();
    }
    function plainBack() {
        if (page.StackView.view)
            page.StackView.view.pop();
    }
    function open(component, back) {
        page.StackView.view.push(component, { screens: page.screens, core: page.core, backAction: back });
    }
    function openPermissionCenter() {
        page.open(permissionCenterPage, page.plainBack);
    }

    component Entry: ItemDelegate {
        id: entry
        property string subtitle
        property int glyph: 0          // a TVYIcons code point
        property string materialIcon   // else a Material icon by name (of our own font)
        Layout.fillWidth: true
        leftPadding: Sizes.spacingS
        rightPadding: Sizes.spacingS
        topPadding: Sizes.spacingL
        bottomPadding: Sizes.spacingL
        focusPolicy: Qt.StrongFocus
        Keys.onSpacePressed: entry.clicked()
        background: Rectangle {
            color: entry.hovered ? Theme.hover : "transparent"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        contentItem: RowLayout {
            spacing: Sizes.spacingM
            readonly property real dim: entry.enabled ? 1 : 0.45
            Item {
                objectName: entry.objectName + "Icon"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                opacity: 0.6 * parent.dim
                TvyIcon {
                    anchors.centerIn: parent
                    visible: entry.glyph !== 0
                    codePoint: entry.glyph
                    size: 24
                    color: Theme.textPrimary
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: entry.glyph === 0
                    name: entry.materialIcon
                    size: 24
                    color: Theme.textPrimary
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: Sizes.spacingXxs
                AppText {
                    text: entry.text
                    width: parent.width
                    size: Sizes.textSubtitle
                    font.letterSpacing: 0.15
                    wrapMode: Text.Wrap
                    opacity: 0.85 * parent.parent.dim
                }
                SettingsNote {
                    objectName: entry.objectName + "Subtitle"
                    visible: entry.subtitle.length > 0
                    text: entry.subtitle
                    width: parent.width
                }
            }
        }
    }

    Entry {
        objectName: "applicationSettingsEntry"
        text: qsTr("Application settings")
        glyph: 0xE812
        onClicked: page.open(applicationPage, page.sectionBack)
    }
    Entry {
        objectName: "notificationsAndSoundsEntry"
        text: qsTr("Notifications and sounds")
        glyph: 0xE813
        onClicked: page.open(soundsPage, page.sectionBack)
    }
    Entry {
        objectName: "mediaSettingsEntry"
        text: qsTr("Media settings")
        glyph: 0xE80D
        onClicked: page.open(mediaPage, page.sectionBack)
    }
    Entry {
        objectName: "vistrelSettingsEntry"
        text: qsTr("Vistrel settings")
        glyph: 0xE804
        onClicked: page.open(vistrelPage, page.sectionBack)
    }
    Entry {
        objectName: "callHistorySettingsEntry"
        text: qsTr("Call history settings")
        glyph: 0xE815
        onClicked: page.open(callHistoryPage, page.sectionBack)
    }
    Entry {
        objectName: "voipSettingsEntry"
        text: qsTr("VoIP settings")
        glyph: 0xE816
        onClicked: page.open(voipPage, page.sectionBack)
    }
    Entry {
        objectName: "autoAnswerEntry"
        readonly property bool managed: page.core ? page.core.autoAnswerManaged === true : false
        text: qsTr("Auto answer")
        glyph: 0xE81D
        enabled: !managed
        subtitle: managed ? qsTr("Managed by administrator") : ""
        onClicked: page.open(autoAnswerPage, page.sectionBack)
    }
    Entry {
        objectName: "powerDialerSettingsEntry"
        text: qsTr("Power Dialer settings")
        glyph: 0xE80F
        onClicked: page.open(powerDialerPage, page.sectionBack)
    }
    Entry {
        objectName: "hotkeysSettingsEntry"
        text: qsTr("Hotkeys")
        materialIcon: "keyboard"
        onClicked: page.open(hotkeysPage, page.sectionBack)
    }
    // What the workstation may do on this desktop (microphone,
    // notifications, contacts); leaving it saves nothing.
    Entry {
        objectName: "permissionCenterEntry"
        text: qsTr("Permission center")
        materialIcon: "lock_outline"
        onClicked: page.openPermissionCenter()
    }
    Entry {
        objectName: "networkQualityEntry"
        text: qsTr("Network quality monitor")
        materialIcon: "network_check"
        onClicked: page.open(networkPage, page.plainBack)
    }
    Entry {
        objectName: "supportEntry"
        text: qsTr("Support")
        glyph: 0xE817
        onClicked: {
            if (!LinkOpener.open(page.screens.supportUrl))
                SnackBars.alert(page, qsTr("Could not launch ") + page.screens.supportUrl);
        }
    }
    Entry {
        objectName: "aboutEntry"
        text: qsTr("About")
        glyph: 0xE814
        onClicked: page.open(aboutPage, page.plainBack)
    }
    // Admin accounts get the diagnostic screen, user accounts the log
    // section, which is left without a cloud save.
    Entry {
        objectName: "debugEntry"
        visible: page.screens.debugLevel === 1 || page.screens.debugLevel === 2
        text: qsTr("Debug")
        materialIcon: "bug_report"
        onClicked: page.screens.debugLevel === 1 ? page.open(debugPage, page.plainBack)
                                                 : page.open(debugLogPage, page.plainBack)
    }
    Item { Layout.fillHeight: true; Layout.preferredHeight: 8 }
    AppText {
        id: version
        objectName: "versionLine"
        Layout.alignment: Qt.AlignHCenter
        text: page.screens.versionText
        size: Sizes.textCaption
        horizontalAlignment: Text.AlignHCenter
        TapHandler {
            onTapped: {
                UiText.copyToClipboard(version.text);
                Qt.callLater(function() { SnackBars.info(page, qsTr("Version copied to clipboard")); });
            }
        }
    }

    Component { id: applicationPage; ApplicationSettingsView {} }
    Component { id: soundsPage; NotificationsAndSoundsSettingsView {} }
    Component { id: mediaPage; MediaSettingsView {} }
    Component { id: vistrelPage; VistrelSettingsView {} }
    Component { id: callHistoryPage; CallHistorySettingsView {} }
    Component { id: voipPage; VoIPSettingsView {} }
    Component { id: autoAnswerPage; AutoAnswerSettingsView {} }
    Component { id: powerDialerPage; PowerDialerSettingsView {} }
    Component { id: hotkeysPage; HotkeysSettingsView {} }
    Component { id: networkPage; NetworkQualityTestScreen {} }
    Component { id: permissionCenterPage; PermissionCenterSettingsView {} }
    Component { id: aboutPage; AboutView {} }
    Component { id: debugPage; DebugView {} }
    Component { id: debugLogPage; SettingsDebugView {} }
}
