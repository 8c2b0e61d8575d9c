import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Settings
import Telvoy.Settings.Testing

TestCase {
    id: tc
    name: "SettingsViews"
    width: 420
    height: 900
    when: windowShown
    visible: true

    SettingsRig { id: rig }

    // The main window's controller as the menu uses it.
    QtObject {
        id: core
        property bool autoAnswerManaged: false
        property var saves: []
        function saveSettingsToCloud(showResult) { saves = saves.concat([showResult]); }
    }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component { id: menuC; SettingsView {} }
    Component { id: voipC; VoIPSettingsView {} }
    Component { id: autoAnswerC; AutoAnswerSettingsView {} }
    Component { id: powerDialerC; PowerDialerSettingsView {} }

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        core.autoAnswerManaged = false;
        core.saves = [];
        rig.start();
    }
    function cleanup() {
        stack.pop(null, StackView.Immediate);
    }
    function push(component, properties) {
        const page = stack.push(component, Object.assign({ screens: rig.screens }, properties || {}), StackView.Immediate);
        verify(page);
        return page;
    }
    function shown(page, name) {
        const item = findChild(page, name);
        verify(item, name);
        return item.visible;
    }
    function shoot(name, page) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            waitForRendering(page);
            grabImage(page).save(rig.screenshotPath(name + (mode === Theme.Dark ? "-dark" : "-light")));
        }
        Theme.mode = Theme.Light;
    }

    function test_turnOffHidesRegionAndModeButKeepsTheNote() {
        const page = push(voipC);
        tryVerify(() => rig.calls("getTurnRegions") === 1 && !page.bloc.isLoadingCountries);
        verify(!shown(page, "turnOptions"));
        verify(shown(page, "turnNote"));
        verify(!shown(page, "turnModeAll"));
        shoot("voip-settings-turn-off", page);
    }

    function test_duringATurnSaveOnlyUseTurnIsLocked() {
        rig.slowSaves(1500);
        const page = push(voipC);
        tryVerify(() => page.bloc.turnCountries.length === 3);
        mouseClick(findChild(page, "useTurnBox"));
        tryVerify(() => page.bloc.isRefreshingTurnCredentials);
        verify(!findChild(page, "useTurnBox").enabled);
        verify(shown(page, "turnRefreshIndicator"));
        verify(findChild(page, "customRegionBox").enabled);
        verify(findChild(page, "turnRegionBox").enabled);
        tryVerify(() => !page.bloc.isRefreshingTurnCredentials, 10000);
        verify(findChild(page, "useTurnBox").enabled);
        compare(rig.stored("voIPSettings.useTurn"), true);
    }

    function test_regionLoadingThenDropDownOrNothing_data() {
        return [{ tag: "loading", hold: true, empty: false, indicator: true, box: false },
                { tag: "empty list", hold: false, empty: true, indicator: false, box: false },
                { tag: "three regions", hold: false, empty: false, indicator: false, box: true }];
    }
    function test_regionLoadingThenDropDownOrNothing(row) {
        if (row.hold) rig.holdRegions();
        if (row.empty) rig.offerNoRegions();
        rig.storeTurn(true, true);
        const page = push(voipC);
        if (!row.hold)
            tryVerify(() => rig.calls("getTurnRegions") === 1 && !page.bloc.isLoadingCountries);
        else
            tryVerify(() => page.bloc.isLoadingCountries);
        compare(shown(page, "regionsLoadingIndicator"), row.indicator);
        compare(shown(page, "turnRegionBox"), row.box);
        if (row.box) {
            // No region stored: the first one shows, nothing is stored.
            compare(findChild(page, "turnRegionBox").displayText, "Europe");
            compare(rig.stored("voIPSettings.turnRegionId"), undefined);
            shoot("voip-settings-manual-region", page);
        }
    }

    function test_applyButtonOnlyAfterAValidEdit() {
        const page = push(voipC);
        const button = findChild(page, "applyStunButton");
        verify(!button.visible);
        const field = findChild(page, "stunServerField");
        field.input.forceActiveFocus();
        keyClick(Qt.Key_A); keyClick(Qt.Key_B);
        tryCompare(page.bloc, "stunError", VoIPSettingsBloc.TooShort);
        verify(!button.visible);
        compare(field.shownError, "STUN server is too short");
        field.input.selectAll();
        keyClick(Qt.Key_Backspace);
        tryCompare(page.bloc, "formStatus", VoIPSettingsBloc.Success);
        verify(button.visible);
        mouseClick(button);
        tryCompare(page.bloc, "formStatus", VoIPSettingsBloc.Initial);
        verify(!button.visible);
        compare(rig.reconnects, 1);
    }

    function test_menuEntriesAndLeavingSavesWithTheResultShown() {
        core.autoAnswerManaged = true;
        const menu = push(menuC, { core: core });
        const autoAnswer = findChild(menu, "autoAnswerEntry");
        verify(!autoAnswer.enabled);
        compare(findChild(menu, "autoAnswerEntrySubtitle").text, "Managed by administrator");
        mouseClick(autoAnswer);
        wait(0);
        compare(stack.depth, 2, "a managed auto answer opened " + (stack.currentItem ? stack.currentItem.routeName : ""));
        shoot("settings-menu", menu);

        mouseClick(findChild(menu, "powerDialerSettingsEntry"));
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        compare(stack.currentItem.routeName, "PowerDialerSettingsView");
        mouseClick(findChild(stack.currentItem, "settingsBackButton"));
        tryCompare(stack, "depth", 2);
        tryCompare(stack, "busy", false);
        compare(core.saves, [true]);
        mouseClick(findChild(menu, "settingsBackButton"));
        tryCompare(stack, "depth", 1);
        compare(core.saves, [true, true]);
    }

    function test_autoAnswerAndPowerDialerPages() {
        const auto = push(autoAnswerC);
        compare(auto.routeName, "AutoAnswerSettings");
        verify(!findChild(auto, "autoAnswerEnableBox").checked);
        compare(findChild(auto, "autoAnswerDelayBox").displayText, "2");
        compare(findChild(auto, "autoAnswerTimeoutBox").displayText, "180");
        shoot("auto-answer-settings", auto);
        stack.pop(StackView.Immediate);

        const dialer = push(powerDialerC);
        compare(findChild(dialer, "timeoutBetweenCallsBox").displayText, "60");
        compare(findChild(dialer, "dialingDurationBox").displayText, "30");
        mouseClick(findChild(dialer, "isPriorityBox"));
        tryCompare(dialer.bloc, "isPriority", true);
        compare(rig.stored("powerDialerSettings.isPriority"), true);
        shoot("power-dialer-settings", dialer);
    }
}
