import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The product, its terms, the open-source licences, feedback and the
// running build's version (a click copies it). Leaving the page checks for
// a new version.
SettingsPage {
    id: page
    objectName: "aboutPage"
    readonly property string routeName: "AboutView"
    required property SettingsScreens screens
    required property SettingsHost core

    title: qsTr("About")
    // However the page is left: a check for a new version.
    StackView.onRemoved: if (page.core) page.core.checkVersion()

    SvgIcon {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Sizes.spacingL
        Layout.preferredWidth: 96
        Layout.preferredHeight: 96
        path: "assets/images/logo/logo_big.svg"
    }
    AppText {
        Layout.alignment: Qt.AlignHCenter
        text: "Telvoy"
        size: Sizes.textHeadlineL
        weight: Font.DemiBold
    }
    AppText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.")
    }
    HyperlinkButton {
        objectName: "termsOfUseLink"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Sizes.spacingM
        text: qsTr("Terms of Use")
        url: page.screens.termsOfUseUrl
        fontSize: Sizes.textSubtitle
        color: Theme.brandText
    }
    // The open-source licences: link-styled, one line.
    AppText {
        objectName: "licensesLink"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: page.width - 32
        text: qsTr("Licenses")
        size: Sizes.textSubtitle
        color: Theme.brandText
        font.underline: true
        elide: Text.ElideRight
        maximumLineCount: 1
        ToolTip.visible: licensesHover.hovered
        ToolTip.text: qsTr("Licenses")
        HoverHandler { id: licensesHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: page.StackView.view.push(licensesC, { screens: page.screens }) }
    }
    Component { id: licensesC; LicensesView {} }
    HyperlinkButton {
        objectName: "feedbackLink"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("Leave feedback")
        url: page.screens.supportUrl
        fontSize: Sizes.textSubtitle
        color: Theme.brandText
    }
    Item { Layout.preferredHeight: 24 }
    AppText {
        id: version
        objectName: "aboutVersionLine"
        Layout.alignment: Qt.AlignHCenter
        text: page.screens.versionText
        size: Sizes.textCaption
        TapHandler {
            onTapped: {
                UiText.copyToClipboard(version.text);
                Qt.callLater(function() { SnackBars.info(page, qsTr("Version copied to clipboard")); });
            }
        }
    }
}
