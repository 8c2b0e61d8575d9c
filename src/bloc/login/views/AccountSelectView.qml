import QtQuick
import QtQuick.Controls
import Telvoy.Login
import Telvoy.Ui

// The choice of one SIP name among the project accounts the sign-in returned.
// It shares the sign-in controller of the login screen; leaving it resets the
// form.
Item {
    id: page
    objectName: "accountSelectView"
    required property LoginBloc bloc
    readonly property var accounts: bloc.accounts
    // The sign-in pages, terms, privacy policy and e-mail of the consent line.
    required property AppLinks links
    // The keyboard starts on the first SIP name (Tab moves on, Enter chooses).
    property Item firstCard: null
    // The first SIP name in reading order (cards are completed in no set order).
    function isFirstSip(accountId, sip) {
        for (var i = 0; i < accounts.length; ++i) {
            var sips = accounts[i].sips || [];
            if (sips.length > 0)
                return accounts[i].id === accountId && sips[0] === sip;
        }
        return false;
    }
    function focusFirstCard() {
        if (firstCard && StackView.status === StackView.Active)
            firstCard.forceActiveFocus(Qt.OtherFocusReason);
    }
    onFirstCardChanged: focusFirstCard()
    // After the navigator has handed its focus to the page.
    StackView.onActivated: Qt.callLater(focusFirstCard)

    function leave() {
        var stack = page.StackView.view;
        if (stack && stack.depth > 1)
            stack.pop(StackView.Immediate);
        bloc.reset();
    }

    TvyLinearGradient { anchors.fill: parent }

    Connections {
        target: page.bloc
        function onPresented(prompt, text) {
            if (prompt === LoginBloc.SipAuthorisationFailed)
                SnackBars.alert(page, text.length ? text : qsTr("Authentication failure"));
        }
    }

    // The system's back action pops the screen and resets the form as well.
    Keys.onBackPressed: page.leave()
    Shortcut { sequences: [StandardKey.Back, "Esc"]; enabled: page.visible; onActivated: page.leave() }

    Item {
        id: bar
        width: parent.width
        height: 56
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "arrow_back"; size: Sizes.iconL; color: Theme.textPrimary }
            onClicked: page.leave()
        }
        AppText {
            anchors.centerIn: parent
            text: qsTr("Select SIP account:")
            size: Sizes.textTitle
            weight: Font.Medium
        }
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: consent.top
        contentHeight: Math.max(height, list.implicitHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            width: Math.min(flick.width - 32, 460)
            x: (flick.width - width) / 2
            y: Math.max(16, (flick.height - implicitHeight) / 2)
            spacing: Sizes.spacingL

            Repeater {
                model: page.accounts
                delegate: Column {
                    id: group
                    required property var modelData
                    width: list.width
                    spacing: Sizes.spacingS

                    AppText {
                        width: parent.width
                        text: group.modelData.host
                        weight: Font.Bold
                        size: Sizes.textSubtitle
                    }
                    AppText {
                        width: parent.width
                        visible: (group.modelData.departments || "").length > 0
                        text: group.modelData.departments || ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textHint
                    }
                    Column {
                        width: parent.width
                        visible: (group.modelData.sips || []).length === 0
                        AppText {
                            text: qsTr("No sip accounts")
                            color: Theme.textHint
                            topPadding: Sizes.spacingS
                            bottomPadding: Sizes.spacingS
                        }
                        ListSeparator { width: parent.width }
                    }
                    Repeater {
                        model: group.modelData.sips || []
                        delegate: Rectangle {
                            id: card
                            required property string modelData
                            width: group.width
                            height: 52
                            radius: Sizes.radiusL
                            color: hover.hovered ? Qt.darker(Theme.fieldBackground, 1.05) : Theme.fieldBackground
                            border.width: activeFocus ? 2 : 0
                            border.color: Theme.primary
                            objectName: "sip_" + modelData
                            activeFocusOnTab: true
                            // One choice at a time: a choice while one is
                            // being authorised does nothing.
                            function choose() {
                                if (!page.bloc.choosingAccount)
                                    page.bloc.selectSip(group.modelData.id, card.modelData)
                            }
                            Keys.onReturnPressed: choose()
                            Keys.onEnterPressed: choose()
                            Keys.onSpacePressed: choose()
                            Component.onCompleted: if (page.isFirstSip(group.modelData.id, card.modelData)) page.firstCard = card
                            AppText {
                                anchors.left: parent.left
                                anchors.leftMargin: Sizes.spacingL
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData
                                size: Sizes.textSubtitle
                            }
                            MaterialIcon {
                                anchors.right: parent.right
                                anchors.rightMargin: Sizes.spacingM
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow_back"
                                rotation: 180
                                size: 24
                                color: Theme.primary
                            }
                            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                            TapHandler { onTapped: card.choose() }
                        }
                    }
                }
            }
        }
    }

    PrivacyPolicy {
        id: consent
        objectName: "consentLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        termsOfUseUrl: page.links.termsOfUse
        privacyPolicyUrl: page.links.privacyPolicy
        supportEmail: page.links.email
    }
}
