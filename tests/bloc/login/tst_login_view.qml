import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Login
import Telvoy.Login.Testing
import Telvoy.Ui

// The sign-in screens take their one-shot events (alerts, the account step,
// the cleared form) from the controller's `presented`: each event shows once,
// also when the state it goes with is not new, and a state change alone shows
// nothing.
TestCase {
    id: tc
    name: "LoginView"
    width: 400
    height: 710
    visible: true
    when: windowShown

    LoginFixture { id: fx }
    StackView { id: stack; anchors.fill: parent }
    MessageBarHost { id: host }
    Component { id: loginC; LoginView {} }
    AppLinks { id: stageLinks }
    SignalSpy { id: prompts; target: fx.bloc; signalName: "presented" }
    SignalSpy { id: states; target: fx.bloc; signalName: "stateChanged" }

    // The texts of the message bars shown, in order.
    property var shown: []
    Connections {
        target: host
        function onCurrentChanged() {
            if (host.current)
                tc.shown = tc.shown.concat([host.current.message]);
        }
    }

    function init() {
        fx.reset();
        host.hide();
        tc.shown = [];
        prompts.clear();
        states.clear();
        const view = createTemporaryObject(loginC, tc, { bloc: fx.bloc, links: stageLinks });
        stack.push(view, {}, StackView.Immediate);
    }
    function cleanup() { stack.clear(StackView.Immediate) }

    function type(fieldName, text) {
        const field = findChild(stack.currentItem, fieldName);
        verify(field, fieldName);
        field.input.forceActiveFocus();
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i]);
    }
    function press(page, name) {
        const item = findChild(page, name);
        verify(item && item.visible, name);
        mouseClick(item);
    }
    function signIn(password) {
        type("usernameField", fx.login);
        type("passwordField", password);
        tryCompare(fx.bloc, "canSubmit", true);
        press(stack.currentItem, "loginButton");
    }

    function test_failedSignIn_data() {
        return [
            { tag: "wrong password", google: false, shown: ["Authentication in progress", "Invalid login or password"] },
            { tag: "no browser", google: true, shown: ["Not found request error occurred"] },
        ];
    }
    function test_failedSignIn(row) {
        if (row.google) {
            fx.refuseBrowser();
            press(stack.currentItem, "googleButton");
        } else {
            signIn(fx.password + "-wrong");
        }
        tryCompare(tc, "shown", row.shown);
        compare(prompts.count, 1);
        compare(prompts.signalArguments[0][0], LoginBloc.SignInFailed);
        compare(fx.bloc.formStatus, LoginBloc.Failure);

        // Typing moves the state on: no alert comes with that.
        type("passwordField", "x");
        tryCompare(fx.bloc, "formStatus", LoginBloc.Initial);
        wait(0);
        compare(tc.shown, row.shown);
        compare(stack.depth, 1);
    }

    function test_sameFailureAgainAlertsAgain() {
        fx.refuseBrowser();
        const text = "Not found request error occurred";
        press(stack.currentItem, "googleButton");
        tryCompare(tc, "shown", [text]);
        const stateChanges = states.count;

        press(stack.currentItem, "googleButton");
        tryCompare(tc, "shown", [text, text]);
        compare(states.count, stateChanges, "the state did not change");
        compare(prompts.count, 2);
    }

    function test_accountStepOpensOnceAndRefusalsAlert() {
        signIn(fx.password);
        tryCompare(stack, "depth", 2);
        const accounts = stack.currentItem;
        compare(accounts.objectName, "accountSelectView");
        tryVerify(() => findChild(accounts, "sip_ada_202") !== null);

        // Each refusal is one alert on the account step; the step stays open.
        fx.refuseSipNames();
        const refused = "Please provide correct account";
        for (let n = 1; n <= 2; ++n) {
            press(accounts, "sip_ada_202");
            tryVerify(() => tc.shown.filter(m => m === refused).length === n, 5000, "alert " + n);
            tryCompare(fx.bloc, "choosingAccount", false);
        }
        wait(0);
        compare(tc.shown, ["Authentication in progress", refused, refused]);
        compare(stack.depth, 2);

        // Back: the form comes back empty.
        press(accounts, "backButton");
        tryCompare(fx.bloc, "status", LoginBloc.Form);
        compare(stack.depth, 1);
        tryCompare(findChild(stack.currentItem, "usernameField"), "text", "");
        compare(findChild(stack.currentItem, "passwordField").text, "");
        compare(prompts.signalArguments[prompts.count - 1][0], LoginBloc.FormCleared);
    }

    function test_fieldsTakeAtMost120Characters() {
        const text = "a".repeat(125);
        for (const name of ["usernameField", "passwordField"]) {
            type(name, text);
            compare(findChild(stack.currentItem, name).text.length, 120, name);
        }
    }

    function test_accountStepChoosesByKeyboard() {
        signIn(fx.password);
        tryCompare(stack, "depth", 2);
        const accounts = stack.currentItem;
        tryVerify(() => findChild(accounts, "sip_ada_202") !== null);

        // The first SIP name has the keyboard: Enter chooses it, Tab moves on.
        fx.refuseSipNames();
        const refused = "Please provide correct account";
        tryVerify(() => accounts.firstCard && accounts.firstCard.activeFocus, 5000, "first SIP name focused");
        // The first in reading order (accounts sorted by host, Z to A),
        // whichever card was made first.
        compare(accounts.firstCard.objectName, "sip_ada_202");
        keyClick(Qt.Key_Return);
        tryVerify(() => tc.shown.filter(m => m === refused).length === 1, 5000, "chosen by Enter");
        tryCompare(fx.bloc, "choosingAccount", false);
        const first = accounts.firstCard;
        keyClick(Qt.Key_Tab);
        verify(!first.activeFocus, "Tab moved on");
        keyClick(Qt.Key_Space);
        tryVerify(() => tc.shown.filter(m => m === refused).length === 2, 5000, "chosen by Space");
    }
}
