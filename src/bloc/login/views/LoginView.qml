import QtQuick
import QtQuick.Controls
import Telvoy.Login
import Telvoy.Ui

// The sign-in screen ("/login"): the credentials form over the brand gradient
// and the consent line, over its sign-in controller, which the
// account-selection screen shares.
Item {
    id: page
    objectName: "loginView"
    required property LoginBloc bloc
    // The sign-in pages, terms, privacy policy and e-mail of the consent line.
    required property AppLinks links
    property int formGeneration: 0
    readonly property bool inProgress: bloc.inProgress

    TvyLinearGradient { anchors.fill: parent }

    Connections {
        target: page.bloc
        function onPresented(prompt, text) {
            switch (prompt) {
            case LoginBloc.AccountsFetched:
                Qt.callLater(page.openAccounts);
                break;
            case LoginBloc.FormCleared:
                page.formGeneration++; // the fields come back empty
                break;
            case LoginBloc.SignInFailed:
                Qt.callLater(function() {
                    SnackBars.alert(page, text.length ? text : qsTr("Authentication failure"));
                });
                break;
            }
        }
    }

    function openAccounts() {
        var stack = page.StackView.view;
        if (stack && stack.currentItem === page && page.visible)
            stack.push(accountsPage, {}, StackView.Immediate);
    }
    function submit() {
        if (!bloc.canSubmit)
            return;
        Qt.callLater(function() { SnackBars.info(page, qsTr("Authentication in progress")); });
        bloc.submit();
    }

    Component { id: accountsPage; AccountSelectView { bloc: page.bloc; links: page.links } }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: consent.height
        contentHeight: Math.max(height, formLoader.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: formLoader
            width: Math.min(flick.width - 48, 420)
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.height - implicitHeight) / 2)
            property int generation: page.formGeneration
            onGenerationChanged: { active = false; active = true; }
            sourceComponent: formComponent
        }
    }

    Component {
        id: formComponent
        Column {
            spacing: Sizes.spacingM
            SvgIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 210
                path: "assets/images/logo/logo_big.svg"
                inkSource: Theme.logoInkSource
                ink: Theme.logo
            }
            Item { width: 1; height: 24 }
            LoginField {
                objectName: "usernameField"
                width: parent.width
                label: qsTr("Username")
                hint: qsTr("SIP account name / Email")
                maxLength: 120
                errorText: page.bloc.usernameError.length ? page.bloc.usernameError : null
                onChanged: function(t) { page.bloc.changeUsername(t.trim()) }
            }
            PasswordField {
                objectName: "passwordField"
                width: parent.width
                label: qsTr("Password")
                hint: qsTr("Password")
                maxLength: 120
                errorText: page.bloc.passwordError.length ? page.bloc.passwordError : null
                onChanged: function(t) { page.bloc.changePassword(t) }
                fieldSubmitted: function() { page.submit() }
            }
            Item {
                width: parent.width
                height: forgot.implicitHeight
                HyperlinkButton {
                    id: forgot
                    anchors.right: parent.right
                    text: qsTr("Forgot your password?")
                    url: page.links.forgotPassword
                }
            }
            Item {
                width: parent.width
                height: 68
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: page.inProgress
                    running: visible
                }
                PrimaryButton {
                    objectName: "loginButton"
                    anchors.fill: parent
                    visible: !page.inProgress
                    text: qsTr("Login")
                    pressAction: page.bloc.canSubmit && !page.inProgress ? page.submit : null
                }
            }
            CustomButton {
                objectName: "googleButton"
                width: parent.width
                visible: !page.inProgress
                fillColor: Theme.socialButtonFill
                labelColor: Theme.socialButtonLabel
                text: qsTr("Sign in with") + " Google"
                pressAction: function() { page.bloc.requestGoogleSignIn() }
                contentItem: Row {
                    spacing: Sizes.spacingS
                    anchors.centerIn: parent
                    SvgIcon { width: 22; height: 22; path: "assets/images/google.svg"; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        text: qsTr("Sign in with") + " Google"
                        size: Sizes.textTitle
                        color: Theme.socialButtonLabel
                        anchors.verticalCenter: parent.verticalCenter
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
