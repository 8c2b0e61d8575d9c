import QtQuick
import QtTest
import Telvoy.Core
import Telvoy.Core.Testing
import Telvoy.Ui

// The network toast and the call-quality badge over a monitor of their own,
// on the rig's fake clock.
Item {
    id: window
    width: 420
    height: 400

    CallBarsViewFixture { id: rig }
    Component { id: toastC; NetworkIssuesCallToast { width: window.width; monitor: rig.monitor } }
    Component { id: indicatorC; NetworkQualityInlineIndicator { monitor: rig.monitor } }

    TestCase {
        name: "NetworkViews"
        when: windowShown

        function cleanup() {
            // Time-outs age out and the call ends between cases.
            rig.advance(301000);
            rig.clearCall();
        }
        function timeouts(n) {
            for (var i = 0; i < n; ++i)
                rig.requestTimedOut();
        }

        function test_toastShowsOnTimeoutsAndHidesOnceTheyAgeOut() {
            var toast = createTemporaryObject(toastC, window);
            verify(!toast.shown);
            compare(toast.height, 0);
            timeouts(3);
            verify(toast.shown);
            verify(toast.height > 0);
            // Nothing new happens; the time-outs only grow old.
            rig.advance(299000);
            verify(toast.shown);
            // Aged past 300 s: the next re-read, within 3 s, hides it.
            rig.advance(4000);
            verify(!toast.shown);
        }

        function test_dismissalLastsUntilTheGradeIsGood() {
            var toast = createTemporaryObject(toastC, window);
            timeouts(3);
            verify(toast.shown);
            mouseClick(findChild(toast, "networkToastClose"));
            verify(!toast.shown);
            // Still bad (more time-outs): stays dismissed.
            timeouts(2);
            rig.advance(3000);
            verify(!toast.shown);
            // Good again, then bad again: shows.
            rig.advance(301000);
            verify(!toast.shown);
            timeouts(3);
            verify(toast.shown);
        }

        function test_swipeDismisses() {
            var toast = createTemporaryObject(toastC, window);
            timeouts(3);
            verify(toast.shown);
            mouseDrag(toast, 20, toast.height / 2, window.width / 2, 0);
            verify(!toast.shown);
        }

        function test_newToastStartsUndismissed() {
            var first = createTemporaryObject(toastC, window);
            timeouts(3);
            mouseClick(findChild(first, "networkToastClose"));
            var second = createTemporaryObject(toastC, window);
            verify(second.shown);
        }

        function test_indicatorFollowsOnlyTheCallGrade() {
            var indicator = createTemporaryObject(indicatorC, window);
            verify(!indicator.shown);
            // The backend side alone does not show it.
            timeouts(3);
            verify(!indicator.shown);
            rig.callQuality(10, 0);
            verify(indicator.shown);
            verify(indicator.width > 0);
            rig.callQuality(0, 0);
            verify(!indicator.shown);
            rig.callQuality(0, 0.05);
            verify(indicator.shown);
            // The call ends: the grade is cleared.
            rig.clearCall();
            verify(!indicator.shown);
            compare(indicator.width, 0);
        }

        function test_indicatorTipOpensOnTapAndCloses() {
            var indicator = createTemporaryObject(indicatorC, window, { x: 100, y: 100 });
            rig.callQuality(10, 0);
            mouseClick(indicator);
            var tip = findChild(indicator, "networkQualityTip");
            tryCompare(tip, "opened", true);
            rig.advance(5000);
            tryCompare(tip, "visible", false);
        }

        function test_screenshots_data() {
            return [ { tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark } ];
        }
        function test_screenshots(data) {
            Theme.mode = data.mode;
            var toast = createTemporaryObject(toastC, window);
            timeouts(3);
            wait(50);
            grabImage(toast).save(rig.screenshotPath("network-toast-" + data.tag));
            Theme.mode = Theme.Light;
        }
    }
}
