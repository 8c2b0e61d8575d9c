import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "Tiles"
    width: 480
    height: 400
    when: windowShown
    visible: true

    MessageBarHost { id: host }

    Component { id: menuTile; MenuTile { width: 450; phoneNumber: "+12125550100" } }
    Component { id: callButton; TileCallButton {} }
    Component { id: actionButton; TileActionButton {} }
    SignalSpy { id: callSpy; signalName: "call" }
    Component {
        id: tipHost
        Rectangle {
            width: 120
            height: 30
            property alias tip: tip
            HoverToolTip { id: tip; text: "<b>Call</b> <img src='x.png'>" }
        }
    }

    function cleanup() { host.hide() }

    function labels(tile) {
        var out = [];
        var row = tile.children[0];
        for (var i = 0; i < row.children.length; ++i) {
            var b = row.children[i];
            if (b.visible && b.label !== undefined)
                out.push(b.label.length ? b.label.replace("\n", " ").trim() : "More");
        }
        return out;
    }

    function test_itemSets_data() {
        return [
            { tag: "no contact", props: { contactId: null, clientId: "c" },
              expected: ["Create new contact", "Add to existing", "Message", "More"] },
            { tag: "contact with client", props: { contactId: 7, clientId: "c" },
              expected: ["Edit", "Message", "Vistrel info", "Copy"] },
            { tag: "contact without client", props: { contactId: 7, clientId: "" },
              expected: ["Edit", "Message", "Copy"] },
            { tag: "crm ignores contact", props: { crmIntegrationExists: true, contactId: null, clientId: "c" },
              expected: ["Message", "Vistrel info", "Copy"] },
            { tag: "details first", props: { hasDetails: true, contactId: 7, clientId: "" },
              expected: ["Details", "Edit", "Message", "Copy"] },
        ];
    }
    function test_itemSets(data) {
        var tile = createTemporaryObject(menuTile, tc, data.props);
        compare(labels(tile), data.expected);
    }

    function test_copyShowsTheInfoBar() {
        var tile = createTemporaryObject(menuTile, tc, { contactId: 7 });
        tile.copyNumber();
        compare(host.current.message, "Number copied to clipboard");
    }

    function test_callButtonDialsCleanedNumbersAndRefusesASixthCall() {
        var b = createTemporaryObject(callButton, tc, { number: "+1 (212) 555-01-00", callCount: 4 });
        callSpy.target = b;
        callSpy.clear();
        b.pressAction();
        compare(callSpy.count, 1);
        compare(callSpy.signalArguments[0][0], "+12125550100");
        b.number = "john.doe";
        b.pressAction();
        compare(callSpy.signalArguments[1][0], "john.doe", "a SIP name is dialled unchanged");
        b.callCount = 5;
        b.pressAction();
        compare(callSpy.count, 2, "no sixth call");
        compare(host.current.message, "You have reached maximum active calls");
    }

    // A row's tooltip is made only while it shows, over the item it is
    // declared in, with its text as written.
    function test_hoverToolTipIsMadeOnlyWhileShown() {
        var host = createTemporaryObject(tipHost, tc, { x: 100, y: 200 });
        var tip = host.tip;
        compare(tip.item, null, "nothing made while not shown");
        tip.shown = true;
        verify(tip.item);
        compare(tip.item.parent, host, "placed by the item it explains");
        tryVerify(function() { return tip.item.opened; });
        compare(tip.item.contentItem.textFormat, Text.PlainText);
        compare(tip.item.contentItem.text, "<b>Call</b> <img src='x.png'>");
        tip.text = "";
        compare(tip.item, null, "an empty text shows nothing");
        tip.text = "Call";
        verify(tip.item);
        tip.shown = false;
        compare(tip.item, null);
    }

    function test_callTooltipOnlyAfter2s() {
        var b = createTemporaryObject(callButton, tc, { number: "1" });
        verify(!b.tooltipReady);
        TestClock.advance(1999);
        verify(!b.tooltipReady);
        TestClock.advance(1);
        verify(b.tooltipReady);
    }

    function test_actionButtonPicksFromTheCallState() {
        var a = createTemporaryObject(actionButton, tc, { number: "101", isTransfer: true, callInProgress: false });
        verify(!a.item.isEnabled, "no call in progress: transfer is grey");
        a.callInProgress = true;
        verify(a.item.isEnabled);
        a.isDisabled = true;
        verify(!a.item.isEnabled);

        var d = createTemporaryObject(actionButton, tc, { isTransferDialog: true, dialogId: "d1", ketuId: "m1",
                                                          currentManagerKetuId: "m1", name: "Olga" });
        verify(d.item.isDisabled, "no transfer to the current manager");
        verify(!d.item.active);
        d.currentManagerKetuId = "m2";
        verify(d.item.active);

        var c = createTemporaryObject(actionButton, tc, { number: "5" });
        verify(c.item.hasOwnProperty("callCount"), "otherwise a call button");
    }
}
