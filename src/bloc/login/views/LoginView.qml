import QtQuick
import QtQuick.Controls
import Telvoy.Ui

// The sign-in screen ("/login"): the credentials form over the brand gradient
// and the consent line, over the sign-in controller `login` (LoginBloc), which
// the account-selection screen shares.
Item {
    id: page
    objectName: "loginView"
    // The screen's own sign-in controller, made with it and closed with it.
    property QtObject login: null
    readonly property bool ownsLogin: typeof signIn !== "undefined" && signIn !== null && login === null
    Component.onDestruction: if (ownLogin) signIn.releaseLoginController(ownLogin)
    property QtObject ownLogin: null
    readonly property var links: typeof config !== "undefined" ? config : ({})
    property string lastStatus: "form"
    property string lastFailure: ""
    Component.onCompleted: {
        if (ownsLogin) {
            ownLogin = signIn.createLoginController();
            login = ownLogin;
        }
        lastStatus = login ? login.status : "form";
    }
    property int formGeneration: 0
    readonly property bool inProgress: login ? login.inProgress : false

    TvyLinearGradient { anchors.fill: parent }

    Connections {
        target: page.login
        function onStateChanged() {
            var status = page.login.status;
            if (status === "accounts" && page.lastStatus !== "accounts")
                Qt.callLater(page.openAccounts);
            if (status === "form" && page.lastStatus === "accounts")
                page.formGeneration++; // the form comes back empty
            page.lastStatus = status;
            // A failure is told once per failed state, after the frame.
            var failure = page.login.formStatus === "failure" ? status + "|" + page.login.error : "";
            if (failure.length && failure !== page.lastFailure && status === "form") {
                var message = page.login.error;
                Qt.callLater(function() {
                    SnackBars.alert(page, message.length ? message : qsTr("Authentication failure"));
                });
            }
            page.lastFailure = failure;
        }
    }

    function openAccounts() {
        var stack = page.StackView.view;
        if (stack && stack.currentItem === page && page.visible)
            stack.push(accountsPage, {}, StackView.Immediate);
    }
    function submit() {
        if (!login || !login.canSubmit)
            return;
        Qt.callLater(function() { SnackBars.info(page, qsTr("Authentication in progress")); });
        login.submit();
    }

    Component { id: accountsPage; AccountSelectView { login: page.login } }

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
            spacing: 12
            SvgIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 210
                path: "assets/images/logo/logo_big.svg"
                inkSource: "#ff636363"
                ink: Theme.logo
            }
            Item { width: 1; height: 24 }
            LoginField {
                objectName: "usernameField"
                width: parent.width
                label: qsTr("Username")
                hint: qsTr("SIP account name / Email")
                maxLength: 120
                errorText: page.login && page.login.usernameError.length ? page.login.usernameError : null
                onChanged: function(t) { if (page.login) page.login.changeUsername(t.trim()) }
            }
            PasswordField {
                objectName: "passwordField"
                width: parent.width
                label: qsTr("Password")
                hint: qsTr("Password")
                maxLength: 120
                errorText: page.login && page.login.passwordError.length ? page.login.passwordError : null
                onChanged: function(t) { if (page.login) page.login.changePassword(t) }
                fieldSubmitted: function() { page.submit() }
            }
            Item {
                width: parent.width
                height: forgot.implicitHeight
                HyperlinkButton {
                    id: forgot
                    anchors.right: parent.right
                    text: qsTr("Forgot your password?")
                    url: page.links.forgotPassword || ""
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
                    pressAction: page.login && page.login.canSubmit && !page.inProgress ? page.submit : null
                }
            }
            CustomButton {
                objectName: "googleButton"
                width: parent.width
                visible: !page.inProgress
                fillColor: "#FFFFFFFF"
                labelColor: "#FF323232"
                text: qsTr("Sign in with") + " Google"
                pressAction: function() { if (page.login) page.login.requestGoogleSignIn() }
                contentItem: Row {
                    spacing: 10
                    anchors.centerIn: parent
                    SvgIcon { width: 22; height: 22; path: "assets/images/google.svg"; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        text: qsTr("Sign in with") + " Google"
                        size: 18
                        color: "#FF323232"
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
        termsOfUseUrl: page.links.termsOfUse || ""
        privacyPolicyUrl: page.links.privacyPolicy || ""
        supportEmail: page.links.email || ""
    }
}
