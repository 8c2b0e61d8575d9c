import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Dialer
import Telvoy.PowerDialer
import Telvoy.Dialer.Testing

TestCase {
    id: tc
    name: "DialerViews"
    width: 800
    height: 720
    when: windowShown
    visible: true

    DialerFixture { id: rig }

    Rectangle {
        id: page
        anchors.fill: parent
        color: Theme.background
        MessageBarHost { id: host }
    }
    // Copies a text to the clipboard for a paste.
    TextEdit { id: clipboardHelper; visible: false }

    Component {
        id: padC
        DialerView { width: 400; height: 700 }
    }
    Component {
        id: panelC
        PowerDialerView { width: 400 }
    }
    // The main page's navigator as the panel sees it.
    Component {
        id: navigatorC
        Item {
            property int depth: 1
            property var opened: []
            function openCallView(number) { opened = opened.concat([number]); }
        }
    }
    Component {
        id: spyC
        SignalSpy { signalName: "closeRequested" }
    }

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        rig.start(true);
        host.hide();
    }

    function makePad(properties) {
        const pad = createTemporaryObject(padC, page, Object.assign({ bloc: rig.dialer }, properties || {}));
        verify(pad);
        return pad;
    }
    function field(pad) { return findChild(pad, "dialerField"); }
    function press(pad, key) { mouseClick(findChild(pad, "dialKey_" + key)); }
    function type(pad, keys) {
        field(pad).forceActiveFocus();
        for (let i = 0; i < keys.length; ++i)
            keyClick(keys[i]);
    }
    function paste(pad, text) {
        clipboardHelper.text = text;
        clipboardHelper.selectAll();
        clipboardHelper.copy();
        field(pad).forceActiveFocus();
        field(pad).paste();
    }
    // The message bar shown, which is then closed.
    function message() {
        const text = host.current ? host.current.message : "";
        host.hide();
        return text;
    }
    function shoot(item, name) {
        item.Window.window.update(); waitForRendering(item);
        grabImage(item).save(rig.screenshotPath(name));
    }

    // ---- Dial pad ----------------------------------------------------------

    // Typed text passes the formatter; the keys write past it, so "#" comes
    // only from its key.
    function test_typedTextIsCleanedAndHashComesOnlyFromItsKey() {
        const pad = makePad();
        type(pad, "12#");
        compare(field(pad).text, "12");
        press(pad, "#");
        compare(field(pad).text, "12#");
        tryCompare(rig.dialer, "phoneNumber", "12#");
        // Typing goes through the formatter again, which drops the "#".
        type(pad, "3");
        compare(field(pad).text, "123");
        field(pad).text = "";
        type(pad, "+7 (9");
        compare(field(pad).text, "+79");
    }

    // Only the call screen's pad sends tones: for each character pressed,
    // typed or pasted there, the inserted one for a middle insertion, none
    // for a deletion or for what the formatter removed. The Dialer tab and
    // the target pickers send none.
    function test_tonesComeOnlyFromTheCallScreenPad_data() {
        return [{ tag: "call-screen pad", sendsTones: true, tones: "12#34565" },
                { tag: "Dialer tab or target picker", sendsTones: false, tones: "" }];
    }
    function test_tonesComeOnlyFromTheCallScreenPad(row) {
        rig.setCalls(1);
        const pad = makePad({ sendsTones: row.sendsTones });
        press(pad, "1");
        press(pad, "2");
        press(pad, "#");
        type(pad, "3");
        compare(field(pad).text, "123"); // typing dropped the "#"
        paste(pad, "456");
        compare(field(pad).text, "123456");
        field(pad).cursorPosition = 1;
        type(pad, "5");                   // inserted in the middle
        compare(field(pad).text, "1523456");
        mouseClick(findChild(pad, "dialerDeleteButton"));
        compare(field(pad).text, "152345");
        compare(rig.tones(), row.tones);
    }

    // The number is shared by every pad, without tones.
    function test_numberIsSharedBetweenPads() {
        rig.setCalls(1);
        const tab = makePad();
        const sheet = makePad({ x: 400, isModal: true, sendsTones: true });
        press(tab, "7");
        type(tab, "9");
        tryCompare(field(sheet), "text", "79");
        mouseClick(findChild(sheet, "dialKey_0"));
        tryCompare(field(tab), "text", "790");
        compare(rig.tones(), "0");
        const late = makePad();
        compare(field(late).text, "790");
    }

    // The call key: refusals keep the text; a call clears the shared number
    // and closes the sheet (and the one below it when asked).
    function test_callKeyRefusesAndPlaces() {
        const pad = makePad({ isModal: true, popUnderlyingModalOnCall: true });
        const closes = createTemporaryObject(spyC, tc, { target: pad });
        mouseClick(findChild(pad, "dialerCallButton"));
        compare(message(), "Please fill phone number");
        compare(rig.dialled(), []);

        type(pad, "1002");
        compare(field(pad).text, "1002");
        rig.setCalls(5);
        mouseClick(findChild(pad, "dialerCallButton"));
        compare(message(), "You have reached maximum active calls");
        compare(field(pad).text, "1002");
        compare(closes.count, 0);

        rig.setCalls(4);
        field(pad).forceActiveFocus();
        keyClick(Qt.Key_Return);
        compare(rig.dialled(), ["1002"]);
        compare(field(pad).text, "");
        compare(rig.dialer.phoneNumber, "");
        compare(closes.count, 1);
        compare(closes.signalArguments[0][0], true);
    }

    function test_smsKeyOpensOnlyForAFullNumber() {
        const pad = makePad();
        mouseClick(findChild(pad, "dialerSmsButton"));
        compare(message(), "Enter recipient's number");
        type(pad, "79001112233");
        mouseClick(findChild(pad, "dialerSmsButton"));
        compare(message(), "Enter full recipient's number");
        field(pad).text = "";
        type(pad, "+79001112233");
        mouseClick(findChild(pad, "dialerSmsButton"));
        compare(rig.smsOpened(), ["+79001112233"]);
    }

    // Held delete: one at once, then one every 75 ms from 400 ms on, until
    // release. A long press on zero types "+" alone.
    function test_holdTimings() {
        const pad = makePad();
        type(pad, "123456789");
        const del = findChild(pad, "dialerDeleteButton");
        mousePress(del);
        compare(field(pad).text, "12345678");
        rig.advance(399);
        compare(field(pad).text, "12345678");
        rig.advance(1);   // the repeat starts
        rig.advance(75);
        compare(field(pad).text, "1234567");
        rig.advance(150);
        compare(field(pad).text, "12345");
        mouseRelease(del);
        rig.advance(1000);
        compare(field(pad).text, "12345");

        field(pad).text = "";
        const zero = findChild(pad, "dialKey_0");
        mousePress(zero);
        rig.advance(500);
        mouseRelease(zero);
        compare(field(pad).text, "+");
        mouseClick(zero);
        compare(field(pad).text, "+0");
    }

    function test_screenshotsOfTheDialerTab() {
        const pad = makePad();
        rig.dialer.changeNumber("+79001112233");
        tryCompare(field(pad), "text", "+79001112233");
        shoot(pad, "dialer-tab-light");
        Theme.mode = Theme.Dark;
        shoot(pad, "dialer-tab-dark");
    }

    // ---- Power-dialer panel --------------------------------------------------

    function makePanel(navigator) {
        const panel = createTemporaryObject(panelC, page, { bloc: rig.powerDialer, navigator: navigator || null });
        verify(panel);
        return panel;
    }
    function title(panel) { return findChild(panel, "powerDialerTitle").text; }
    function subtitle(panel) {
        const s = findChild(panel, "powerDialerSubtitle");
        return s.visible ? s.text : "";
    }
    function buttons(panel) {
        let shown = [];
        for (const name of ["Play", "Next", "Pause"])
            if (findChild(panel, "powerDialer" + name).visible)
                shown.push(name.toLowerCase());
        return shown.join(" ");
    }
    function shootBoth(panel, name) {
        shoot(panel, "power-dialer-" + name + "-light");
        Theme.mode = Theme.Dark;
        shoot(panel, "power-dialer-" + name + "-dark");
        Theme.mode = Theme.Light;
    }

    function test_panelTakesNoSpaceBeforeTheFirstLoad() {
        rig.start(false);
        const panel = makePanel();
        compare(panel.visible, false);
        compare(panel.implicitHeight, 0);
        rig.loadPowerDialer();
        tryCompare(panel, "visible", true);
        compare(panel.implicitHeight, 60);
    }

    // Every state of the dialer, its texts and buttons, and a picture of each.
    function test_panelStates() {
        const panel = makePanel();
        compare(title(panel), "Power Dialer");
        compare(buttons(panel), "play");
        shootBoth(panel, "stopped");

        // No rows: the fetch fails.
        mouseClick(findChild(panel, "powerDialerPlay"));
        tryCompare(rig.powerDialer, "status", PowerDialerBloc.Error);
        compare(title(panel), "Power Dialer");
        compare(subtitle(panel), "Unknown error");
        compare(buttons(panel), "play");
        shootBoth(panel, "error");

        // After a failed request the client waits a moment (on the fake
        // clock) before the next: the panel waits with it.
        rig.addRow(41, "1002");
        rig.addRow(42, "1003");
        rig.setTimeoutBetweenCalls("60");
        mouseClick(findChild(panel, "powerDialerPlay"));
        tryCompare(rig.powerDialer, "status", PowerDialerBloc.Loading);
        compare(title(panel), "Power Dialer - waiting...");
        compare(buttons(panel), "");
        shootBoth(panel, "waiting");
        for (let i = 0; i < 10 && !rig.powerDialer.isStarted; ++i) {
            rig.advance(1000);
            wait(20);
        }
        tryCompare(rig.powerDialer, "isStarted", true);
        compare(title(panel), "Power Dialer");
        compare(buttons(panel), "pause");
        shootBoth(panel, "calling");

        rig.callEnded();
        tryCompare(panel, "visible", true);
        tryCompare(rig.powerDialer, "isTimer", true);
        compare(subtitle(panel), "Next call in: 01:00");
        compare(buttons(panel), "next pause");
        shootBoth(panel, "countdown");
        rig.advance(1000);
        tryCompare(rig.powerDialer, "timeToCall", 59);
        compare(subtitle(panel), "Next call in: 00:59");

        mouseClick(findChild(panel, "powerDialerPause"));
        tryCompare(rig.powerDialer, "isPaused", true);
        compare(title(panel), "Power Dialer - paused");
        tryVerify(() => subtitle(panel) === "", 5000, "the countdown leaves with the pause");
        compare(buttons(panel), "play");
        shootBoth(panel, "paused");
    }

    // The call screen opens for the dialled row only when the main page is
    // in front.
    function test_callScreenRequestedOnlyFromTheRootRoute_data() {
        return [{ tag: "main page in front", depth: 1, opened: ["1002"] },
                { tag: "a page above it", depth: 2, opened: [] }];
    }
    function test_callScreenRequestedOnlyFromTheRootRoute(row) {
        const navigator = createTemporaryObject(navigatorC, tc, { depth: row.depth });
        const panel = makePanel(navigator);
        rig.addRow(41, "1002");
        mouseClick(findChild(panel, "powerDialerPlay"));
        tryCompare(rig.powerDialer, "isStarted", true);
        wait(0);
        compare(navigator.opened, row.opened);
    }
}
