import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Core
import Telvoy.Core.Chat.Testing

TestCase {
    id: tc
    name: "SupportChat"
    width: 480
    height: 760
    when: windowShown
    visible: true

    SupportChatFixture { id: rig }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    SignalSpy { id: resolved; signalName: "resolved" }

    function cleanup() {
        stack.pop(null, StackView.Immediate);
        rig.logout();
    }
    function resolve() {
        resolved.target = rig.chat;
        resolved.clear();
        rig.chat.resolve();
        resolved.wait(8000);
        return resolved.signalArguments[0][0];
    }
    function open(userId, fallbackMs) {
        const component = Qt.createComponent("qrc:/qt/qml/Telvoy/Core/IntercomWebViewScreen.qml");
        compare(component.status, Component.Ready, component.errorString());
        const screen = stack.push(component, { userId: userId, userHash: "h-1", chat: rig.chat,
                                               visibleFallbackMs: fallbackMs || 60000 }, StackView.Immediate);
        verify(screen);
        return screen;
    }
    function evaluate(screen, script) {
        let result = undefined, done = false;
        findChild(screen, "supportChatView").runJavaScript(script, function (r) { result = r; done = true; });
        tryVerify(() => done, 5000);
        return result;
    }
    function shoot(name, item) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            tc.Window.window.contentItem.Window.window.update(); waitForRendering(tc.Window.window.contentItem);
            grabImage(tc.Window.window.contentItem).save(rig.screenshotPath(name + (mode === Theme.Dark ? "-dark" : "-light")));
        }
        Theme.mode = Theme.Light;
    }

    function test_theChatOpensInTheProgramOnlyWithAnIdentityAndAWebView() {
        rig.start(true);
        rig.login("h-1");
        compare(resolve().kind, "webView");
        // The hash comes while the choice waits.
        rig.logout();
        resolved.target = rig.chat;
        resolved.clear();
        rig.chat.resolve();
        wait(200);
        rig.login("h-2");
        resolved.wait(3000);
        compare(resolved.signalArguments[0][0].userHash, "h-2");
        // No web view: the support page in the browser.
        rig.start(false);
        rig.login("h-1");
        const action = resolve();
        compare(action.kind, "externalUrl");
        compare(action.url, rig.baseUrl + "/support");
    }

    function test_theMessengerStartsOnceForTheUserAndHidesTheSpinnerWhenShown() {
        rig.start(true);
        const id = "7\"0'01</script>";
        const screen = open(id);
        verify(findChild(screen, "supportChatLoading").visible);
        tryVerify(() => !screen.isLoading, 20000);
        compare(screen.injections, 1);
        compare(evaluate(screen, "window.intercomSettings.user_id"), id);
        compare(evaluate(screen, "window.intercomCalls.join(',')"), "onShow,show");
        compare(rig.requests("/widget/local"), 1);
        shoot("shown", screen);
    }

    function test_theSpinnerGoesAfterTheFallbackWhenTheMessengerStaysSilent() {
        rig.start(true);
        rig.silentMessenger();
        const screen = open("7001", 300);
        tryVerify(() => screen.isInjected, 20000);
        tryVerify(() => !screen.isLoading, 3000);
    }

    function test_aMicrophoneRequestIsDenied() {
        rig.start(true);
        const screen = open("7001");
        tryVerify(() => screen.isInjected, 20000);
        evaluate(screen, "navigator.mediaDevices.getUserMedia({audio: true})"
                 + ".then(function () { document.title = 'granted'; }, function () { document.title = 'denied'; }); 1");
        tryCompare(findChild(screen, "supportChatView"), "title", "denied", 10000);
        compare(screen.refusals, 1);
    }

    function test_retryAfterAMainFrameErrorLoadsAndInjectsAgain() {
        rig.start(true);
        rig.dropNextRequest();
        const screen = open("7001");
        tryVerify(() => screen.hasError, 20000);
        verify(findChild(screen, "supportChatError").visible);
        shoot("error", screen);
        mouseClick(findChild(screen, "supportChatRetry"));
        verify(!screen.hasError);
        tryVerify(() => screen.isInjected && !screen.isLoading, 20000);
        compare(screen.injections, 1);
        compare(rig.requests("/robots"), 2);
    }

    // A link covering the page, clicked as the agent clicks: the mouse on the
    // view, again when the press did not reach the page. `blank` asks for a
    // new window.
    function clickLink(screen, url, blank) {
        evaluate(screen, "(function () { var a = document.getElementById('probeLink') || document.createElement('a');"
                 + " a.id = 'probeLink'; a.textContent = 'link'; a.href = " + JSON.stringify(url) + ";"
                 + " a.target = " + (blank ? "'_blank'" : "''") + ";"
                 + " a.onmousedown = function () { window.probePresses = (window.probePresses || 0) + 1; };"
                 + " a.onclick = function () { window.probeClicks = (window.probeClicks || 0) + 1; };"
                 + " a.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;display:block;z-index:2147483647;background:#fff';"
                 + " document.body.appendChild(a); return 1; })()");
        const view = findChild(screen, "supportChatView");
        const before = evaluate(screen, "window.probePresses || 0");
        const clicksBefore = evaluate(screen, "window.probeClicks || 0");
        for (let i = 0; i < 5; ++i) {
            view.Window.window.update(); waitForRendering(view);
            mouseMove(view, view.width / 2, view.height / 2);
            mouseClick(view, view.width / 2, view.height / 2);
            // The page sees the press a moment later: a second click before
            // that would follow the link twice.
            let reached = false;
            for (let t = 0; t < 40 && !reached; ++t) {
                reached = evaluate(screen, "window.probePresses || 0") > before;
                if (!reached)
                    wait(50);
            }
            if (reached) {
                // The page follows the link on the click, after the press:
                // the next link must not take this one's place before that.
                tryVerify(() => evaluate(screen, "window.probeClicks || 0") > clicksBefore, 10000);
                return;
            }
        }
        fail("the click did not reach the page");
    }
    function test_onlyAClickedWebLinkLeavesTheChat_data() {
        const elsewhere = "http://127.0.0.2:9/elsewhere";
        return [
            { tag: "scriptToTheProgramsOwnScheme", script: "location.href = 'kvspy://x?number=101&spyId=s1'", opened: [] },
            { tag: "scriptToAWebPage", script: "location.href = '" + elsewhere + "'", opened: [] },
            { tag: "scriptOpensAWindow", script: "window.open('" + elsewhere + "')", opened: [] },
            { tag: "frameToTheProgramsOwnScheme",
              script: "var f = document.createElement('iframe'); f.src = 'kvtel:123'; document.body.appendChild(f)", opened: [] },
            { tag: "clickedToTheProgramsOwnScheme", click: "kvtel:123", opened: [] },
            { tag: "clickedWebLink", click: elsewhere, opened: [elsewhere] },
            { tag: "clickedWebLinkInANewWindow", click: elsewhere, blank: true, opened: [elsewhere] }
        ];
    }
    function test_onlyAClickedWebLinkLeavesTheChat(row) {
        rig.start(true);
        const screen = open("7001");
        tryVerify(() => screen.isInjected && !screen.isLoading, 20000);
        if (row.script)
            evaluate(screen, row.script + "; 1");
        else
            clickLink(screen, row.click, row.blank);
        // A clicked link after it, handled after it: once that one is out,
        // so would the first be.
        const sentinel = "http://127.0.0.2:9/sentinel";
        clickLink(screen, sentinel, true);
        tryVerify(() => rig.opened().indexOf(sentinel) >= 0, 20000);
        const opened = rig.opened().filter(u => u !== sentinel);
        compare(opened, row.opened);
        verify(!screen.hasError, "the chat stays shown");
    }
}
