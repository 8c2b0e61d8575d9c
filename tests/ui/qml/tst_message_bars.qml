import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "MessageBars"
    width: 400
    height: 600
    when: windowShown
    visible: true

    Item {
        id: page
        anchors.fill: parent
        Item { id: deep; Item { id: deeper } }
        MessageBarHost { id: host }
    }

    function cleanup() { host.hide() }

    function test_infoHidesAfter4s() {
        SnackBars.info(deeper, "Copied");
        verify(host.current !== null);
        compare(host.current.message, "Copied");
        verify(host.current.effectiveAction === null, "info never carries an action");
        verify(!host.current.showCloseIcon);
        TestClock.advance(3999);
        verify(host.current !== null, "still shown at 3.999 s");
        TestClock.advance(1);
        compare(host.current, null, "gone at 4 s");
    }

    function test_alertHidesAfter20sWithDismiss() {
        SnackBars.alert(deeper, "Authentication failure");
        compare(host.current.effectiveAction.label, "Dismiss");
        TestClock.advance(19999);
        verify(host.current !== null);
        TestClock.advance(1);
        compare(host.current, null);
    }

    function test_alertWithoutAutoHideStaysUntilClosed() {
        var ran = 0;
        SnackBars.alert(deeper, "Used from another device", {
            autoHide: false, showCloseIcon: true,
            action: { label: "Retry", color: "white", callback: function() { ran++ } } });
        verify(host.current.staysUntilClosed);
        TestClock.advance(400 * 24 * 3600 * 1000);
        verify(host.current !== null, "still shown after more than a year");
        compare(host.current.effectiveAction.label, "Retry");
        host.current.close();
        compare(host.current, null, "closed by the agent");
    }

    function test_newBarReplacesTheShownOne() {
        var first = SnackBars.info(deeper, "first");
        var second = SnackBars.alert(deep, "second");
        compare(host.current, second);
        compare(host.current.message, "second");
        verify(!first.visible, "the first disappears at once");
        // The replaced bar's timer does not close the new one.
        TestClock.advance(4000);
        compare(host.current, second);
    }

    function test_linkWithEmptyLinkText() {
        SnackBars.alert(deeper, "See ", { link: "https://example.com", linkText: "" });
        compare(host.current.link, "https://example.com");
        verify(host.current.children.length > 0);
    }

    function test_typeSelectsTheBar() {
        SnackBars.show(deeper, SnackBarType.Info, "ok");
        compare(host.current.backgroundColor, Qt.color("#FFC1E4C2"));
        SnackBars.show(deeper, SnackBarType.Alert, "no");
        compare(host.current.backgroundColor, Qt.color("#FF78261E"));
    }
}
