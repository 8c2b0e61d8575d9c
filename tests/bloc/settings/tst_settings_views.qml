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

    SettingsFixture { id: rig }

    // The main window as the pages reach it, with what they asked of it.
    SettingsHost {
        id: core
        property var saves: []
        property var applied: []   // the stored language at each request
        property int versionChecks: 0
        property int reRegistrations: 0
        onSaveToCloudRequested: showResult => { saves = saves.concat([showResult]); }
        onApplyAppSettingsRequested: applied = applied.concat([rig.stored("applicationSettings.lang")])
        onVersionCheckRequested: versionChecks += 1
        onHotkeysReRegistrationRequested: reRegistrations += 1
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
    Component { id: appC; ApplicationSettingsView {} }
    Component { id: hotkeysC; HotkeysSettingsView {} }
    Component { id: mediaC; MediaSettingsView {} }
    Component { id: debugLogC; SettingsDebugView {} }
    Component { id: debugC; DebugView {} }
    Component { id: aboutC; AboutView {} }

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        core.autoAnswerManaged = false;
        core.saves = [];
        core.applied = [];
        core.versionChecks = 0;
        core.reRegistrations = 0;
        rig.start();
    }
    function cleanup() {
        stack.pop(null, StackView.Immediate);
    }
    function push(component, properties) {
        const page = stack.push(component, Object.assign({ screens: rig.screens, core: core }, properties || {}), StackView.Immediate);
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
            page.Window.window.update(); waitForRendering(page);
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
        compare(findChild(menu, "versionLine").text, "linux Telvoy 1.2.3 main abc1234");
        shoot("settings-menu", menu);
        // A user without the managed auto answer is stored: active again.
        core.autoAnswerManaged = false;
        verify(autoAnswer.enabled);
        compare(findChild(menu, "autoAnswerEntrySubtitle").visible, false);

        mouseClick(findChild(menu, "powerDialerSettingsEntry"));
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        compare(stack.currentItem.routeName, "PowerDialerSettingsView");
        mouseClick(findChild(stack.currentItem, "settingsBackButton"));
        tryCompare(stack, "depth", 2);
        tryCompare(stack, "busy", false);
        compare(core.saves, [true]);
        // Leaving the menu itself saves nothing.
        mouseClick(findChild(menu, "settingsBackButton"));
        tryCompare(stack, "depth", 1);
        compare(core.saves, [true]);
    }

    function visibleEntries(menu) {
        const names = [];
        for (const name of ["applicationSettingsEntry", "notificationsAndSoundsEntry", "mediaSettingsEntry", "vistrelSettingsEntry",
                            "callHistorySettingsEntry", "voipSettingsEntry", "autoAnswerEntry",
                            "powerDialerSettingsEntry", "hotkeysSettingsEntry", "permissionCenterEntry",
                            "networkQualityEntry", "supportEntry", "aboutEntry",
                            "debugEntry"]) {
            if (findChild(menu, name).visible)
                names.push(name);
        }
        return names;
    }

    function test_debugEntryFollowsTheLevel_data() {
        return [{ tag: "none", level: 0, debug: false }, { tag: "admin", level: 1, debug: true },
                { tag: "user", level: 2, debug: true }];
    }
    function test_debugEntryFollowsTheLevel(row) {
        const menu = push(menuC, { core: core });
        rig.setDebugLevel(row.level);
        const names = visibleEntries(menu);
        compare(names.length, row.debug ? 14 : 13);
        compare(names.indexOf("debugEntry") >= 0, row.debug);
        if (row.debug)
            compare(names[names.length - 1], "debugEntry");
        // The level changes while the menu is shown.
        rig.setDebugLevel(row.level === 0 ? 2 : 0);
        compare(findChild(menu, "debugEntry").visible, row.level === 0);
    }

    // Each section opens from its entry and leaves through one cloud save,
    // also unchanged; About and the debug log leave without one.
    function test_eachSectionOpensAndLeaves_data() {
        return [
            { tag: "application", entry: "applicationSettingsEntry", route: "ApplicationSettingsView", saves: 1 },
            { tag: "sounds", entry: "notificationsAndSoundsEntry", route: "NotificationsAndSoundsSettingsView", saves: 1 },
            { tag: "network", entry: "networkQualityEntry", route: "NetworkQualityTestScreen", saves: 0 },
            { tag: "media", entry: "mediaSettingsEntry", route: "MediaSettingsView", saves: 1 },
            { tag: "vistrel", entry: "vistrelSettingsEntry", route: "VistrelSettingsView", saves: 1 },
            { tag: "call-history", entry: "callHistorySettingsEntry", route: "CallHistorySettings", saves: 1 },
            { tag: "hotkeys", entry: "hotkeysSettingsEntry", route: "HotkeysSettingsView", saves: 1 },
            { tag: "permissions", entry: "permissionCenterEntry", route: "PermissionCenterSettingsView", saves: 0 },
            { tag: "about", entry: "aboutEntry", route: "AboutView", saves: 0, versionChecks: 1 },
            { tag: "debug-log", entry: "debugEntry", route: "SettingsDebugView", saves: 0, level: 2 },
            { tag: "debug", entry: "debugEntry", route: "DebugView", saves: 0, level: 1 },
        ];
    }
    function test_eachSectionOpensAndLeaves(row) {
        const menu = push(menuC, { core: core });
        rig.setDebugLevel(row.level || 0);
        findChild(menu, row.entry).clicked();
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        const section = stack.currentItem;
        compare(section.routeName, row.route);
        if (row.tag === "media")
            tryVerify(function() { return findChild(section, "clearCacheButton").visible; });
        shoot(row.tag + "-settings", section);
        mouseClick(findChild(section, "settingsBackButton"));
        tryCompare(stack, "depth", 2);
        compare(core.saves.length, row.saves);
        // About checks once it is gone from the stack.
        tryCompare(core, "versionChecks", row.versionChecks || 0);
    }

    // About's "Licenses": a card per package in the table's order, each
    // opening its licence text; only leaving About checks for a version.
    function test_licensesListAndTheirTexts() {
        const about = push(aboutC, { core: core });
        mouseClick(findChild(about, "licensesLink"));
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        const licenses = stack.currentItem;
        compare(licenses.routeName, "LicensesView");
        const list = findChild(licenses, "licensesList");
        compare(list.count, 11);
        compare(list.model[0].title, "Qt");
        compare(list.model[4].title, "Webrtc-audio-processing");
        compare(list.model[9].title, "Libphonenumber");
        compare(list.model[10].title, "Libpulse");
        for (let i = 0; i < list.count; ++i)
            verify(list.model[i].text.indexOf("Copyright") >= 0, list.model[i].title + " has its text");
        shoot("about-licenses", licenses);
        mouseClick(findChild(licenses, "licenceCard0"));
        tryCompare(stack, "depth", 4);
        tryCompare(stack, "busy", false);
        const detail = stack.currentItem;
        compare(detail.title, "Qt");
        verify(findChild(detail, "licenceText").text.indexOf("GNU Lesser General Public License") >= 0);
        shoot("about-licence-text", detail);
        mouseClick(findChild(detail, "pageBackButton"));
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        mouseClick(findChild(licenses, "pageBackButton"));
        tryCompare(stack, "depth", 2);
        tryCompare(stack, "busy", false);
        compare(core.versionChecks, 0);
        mouseClick(findChild(about, "settingsBackButton"));
        tryCompare(core, "versionChecks", 1);
    }

    function test_languageIsStoredThenTheMainWindowApplies() {
        const menu = push(menuC, { core: core });
        findChild(menu, "applicationSettingsEntry").clicked();
        tryCompare(stack, "depth", 3);
        tryCompare(stack, "busy", false);
        const page = stack.currentItem;
        const box = findChild(page, "languageBox");
        compare(box.displayText, "English");
        for (const code of ["uk", "uk", "bg"]) {
            const before = core.applied.length;
            box.chosen(code);
            tryVerify(function() { return core.applied.length === before + 1; });
            compare(core.applied[core.applied.length - 1], code);
        }
        compare(core.applied, ["uk", "uk", "bg"]);
    }

    function test_themeChoices() {
        const page = push(appC, { core: core });
        verify(findChild(page, "systemThemeBox").checked);
        // A card cannot be picked while the system decides.
        mouseClick(findChild(page, "lightThemeCard"));
        wait(20);
        compare(page.bloc.themeMode, ApplicationSettingsBloc.System);
        // The rig's desktop is dark.
        mouseClick(findChild(page, "systemThemeBox"));
        tryCompare(page.bloc, "themeMode", ApplicationSettingsBloc.Dark);
        verify(findChild(page, "darkThemeCard").selected);
        mouseClick(findChild(page, "lightThemeCard"));
        tryCompare(page.bloc, "themeMode", ApplicationSettingsBloc.Light);
        mouseClick(findChild(page, "alwaysOnTopBox"));
        tryCompare(page.bloc, "alwaysOnTop", false);
        compare(rig.stored("applicationSettings.alwaysOnTop"), false);
    }

    function test_hotkeyCaptureWithRealKeys() {
        const page = push(hotkeysC, { core: core });
        tryVerify(function() { return page.bloc.loaded; });
        const capture = findChild(page, "acceptCaptureButton");
        wait(600); // past the double-click time of the last test's click
        verify(!findChild(page, "restoreAllButton").enabled);
        verify(!findChild(page, "acceptRestoreButton").enabled);
        mouseClick(capture);
        verify(capture.listening);
        keyPress(Qt.Key_Control);
        keyPress(Qt.Key_Shift);
        verify(capture.listening, "modifiers alone keep listening");
        keyRelease(Qt.Key_Shift);
        keyRelease(Qt.Key_Control);
        keyClick(Qt.Key_F5);
        tryCompare(page.bloc, "acceptCallError", "Use A-Z or 0-9");
        verify(capture.listening);
        keyClick(Qt.Key_D);
        tryCompare(page.bloc, "acceptCallError", "This combination already exists");
        compare(page.bloc.acceptCallKeyCode, 0x70004);
        compare(core.reRegistrations, 0);
        keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier);
        tryCompare(page.bloc, "acceptCallKeyCode", 0x7000E);
        compare(page.bloc.acceptCallError, "");
        compare(rig.stored("hotkeysSettings.acceptCallKeyCode"), 0x7000E);
        tryCompare(core, "reRegistrations", 1);
        verify(findChild(page, "restoreAllButton").enabled);
        shoot("hotkeys-settings-changed", page);

        // A flag: stored at once, no registration.
        mouseClick(findChild(page, "declineEnabledBox"));
        tryCompare(page.bloc, "isDeclineEndCallEnabled", true);
        compare(rig.stored("hotkeysSettings.isDeclineEndCallEnabled"), true);
        mouseClick(findChild(page, "restoreAllButton"));
        tryCompare(page.bloc, "acceptCallKeyCode", 0x70004);
        tryCompare(core, "reRegistrations", 2);
        compare(rig.stored("hotkeysSettings.isDeclineEndCallEnabled"), true);
    }

    function test_mediaClearAfterConfirmation() {
        const page = push(mediaC, { core: core });
        tryVerify(function() { return findChild(page, "clearCacheButton").visible; });
        compare(findChild(page, "cacheSizeLine").text, "Cache size: <b>5 MB</b>");
        mouseClick(findChild(page, "clearCacheButton"));
        const dialog = findChild(page, "clearCacheDialog");
        tryCompare(dialog, "opened", true);
        shoot("media-clear-dialog", stack);
        dialog.buttonAction();
        tryCompare(findChild(page, "cacheSizeLine"), "text", "No cached files");
        verify(!findChild(page, "clearCacheButton").enabled);
    }

    // The registration-server override of the debug screen: the field is
    // labelled with the account's own server, shows the validator's error
    // under it, and offers "Save" only for a valid address.
    function test_debugRegistrationServerField_data() {
        return [{ tag: "too short", text: "ab", error: "Registration server is too short", save: false },
                { tag: "wrong format", text: "abc", error: "Registration server is wrong format", save: false },
                { tag: "valid", text: "10.0.0.1", error: "", save: true }];
    }
    function test_debugRegistrationServerField(row) {
        rig.setDebugLevel(1);
        const page = push(debugC);
        findChild(page, "debugTabs").currentIndex = 5;
        const field = findChild(page, "registrationServerField");
        verify(field);
        verify(field.label.indexOf("User registration server: ") === 0, field.label);
        compare(field.hint, "Provide custom registration server");
        field.input.forceActiveFocus();
        for (const c of row.text)
            keyClick(c);
        tryCompare(page.bloc, "registrationServer", row.text);
        const error = findChild(page, "registrationServerFieldError");
        tryCompare(error, "text", row.error);
        compare(error.visible, row.error !== "");
        compare(shown(page, "registrationServerSave"), row.save);
    }

    function test_debugLogEraseOnlyAfterConfirmation() {
        const page = push(debugLogC, { core: core });
        mouseClick(findChild(page, "eraseLogsButton"));
        const dialog = findChild(page, "eraseConfirmDialog");
        tryCompare(dialog, "opened", true);
        shoot("debug-log-confirm", stack);
        mouseClick(findChild(dialog, "eraseCancelButton"));
        tryCompare(dialog, "visible", false);
        verify(!page.bloc.busy);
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
