import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "Buttons"
    width: 400
    height: 400
    when: windowShown
    visible: true

    Component { id: delayButton; PrimaryDelayButton { text: "Go" } }
    Component { id: primary; PrimaryButton { text: "Reload" } }
    Component { id: withoutBg; PrimaryButtonWithoutBg { text: "Send" } }
    Component { id: cancelWithoutBg; CancelButtonWithoutBg { text: "Cancel" } }
    Component { id: capsule; CapsuleButton { label: "Clear cache" } }
    Component { id: putDown; PutDownPhone { iconColor: "white" } }
    Component { id: putDownBig; PutDownPhoneBig {} }
    Component { id: ring; AutoAnswerPhoneButton { PickUpPhone {} } }

    function init() { Sizes.displayWidth = 400 }

    function test_delayButtonRunsAtMostOncePer700ms() {
        var runs = 0;
        var b = createTemporaryObject(delayButton, tc, { pressAction: function() { runs++ } });
        mouseClick(b);
        TestClock.advance(100);
        mouseClick(b);
        compare(runs, 1, "a press 100 ms later is ignored");
        TestClock.advance(599);
        mouseClick(b);
        compare(runs, 1, "still locked at 699 ms");
        TestClock.advance(1);
        mouseClick(b);
        compare(runs, 2, "a press 700 ms after the first runs again");
        verify(b.enabled, "always looks enabled");
    }

    function test_delayButtonDisposedWithPendingTimer() {
        var b = createTemporaryObject(delayButton, tc, { pressAction: function() {} });
        mouseClick(b);
        var before = TestClock.pendingTimers();
        b.destroy();
        wait(0);
        compare(TestClock.pendingTimers(), before - 1);
    }

    function test_filledButtonKeeps48AndPadsBy6PercentOfTheWidth() {
        var b = createTemporaryObject(primary, tc, { pressAction: function() {}, fontSize: 30 });
        compare(b.height - b.topInset - b.bottomInset, 48);
        compare(b.leftPadding - b.leftInset, 24);
        verify(b.enabled);
        var disabled = createTemporaryObject(primary, tc, {});
        verify(!disabled.enabled, "without an action the button is disabled");
    }

    function test_textButtonsDisabledColours() {
        var runs = 0;
        var p = createTemporaryObject(withoutBg, tc, { isEnabled: false, pressAction: function() { runs++ } });
        compare(p.contentItem.color, Theme.grey);
        mouseClick(p);
        compare(runs, 0);
        var c = createTemporaryObject(cancelWithoutBg, tc, { isEnabled: false });
        compare(c.contentItem.color, Qt.color("white"));
    }

    function test_capsulePadsBy12() {
        var b = createTemporaryObject(capsule, tc, { pressAction: function() {} });
        compare(b.leftPadding, 12);
        compare(b.topPadding, 12);
    }

    function test_phoneButtons() {
        var small = createTemporaryObject(putDown, tc, {});
        compare(small.effectiveIconColor, Theme.hangUpIcon, "the small hang-up keeps its red icon");
        verify(!small.enabled, "without an action the button is disabled");
        var big = createTemporaryObject(putDownBig, tc, {});
        compare(big.effectiveIconColor, Qt.color("white"));
        compare(big.width, Sizes.buttonSizeDialPad);

        var r = createTemporaryObject(ring, tc, {});
        compare(r.width, 40, "no progress: no band and no extra size");
        r.progress = 0;
        compare(r.width, 48);
        compare(r.height, 48);
    }
}
