import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Authentication
import Telvoy.Core
import Telvoy.Core.Testing
import Telvoy.Ui

// The notification strip: its banners over the main window's state, the
// controllers' messages as message bars, and dial links that fill the dial
// pad without calling.
Item {
    id: window
    width: 420
    height: 700

    // The call state and the call engine's controls.
    CallBarsViewFixture { id: rig }
    // The main window's controller, whose state the test sets, and the dial
    // pad.
    CorePageFixture { id: world }
    // The sign-in controller of an agent signed in on the fake platform.
    SignInViewFixture { id: agent }
    TestDialLinks { id: links }
    // The main page and the pages above it.
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            id: mainPage
            property int dialerTabShown: 0
            property int calls: 0
            function showDialerTab() { dialerTabShown++; }
            function popToMainPage() { stack.pop(null, StackView.Immediate); }
        }
    }
    MessageBarHost { id: bars; anchors.fill: parent }
    Component { id: pageC; Item {} }
    Dialog { id: dialog; anchors.centerIn: parent; width: 100; height: 100 }
    Component {
        id: stripC
        CoreNotificationsView {
            width: window.width
            core: world.core
            voipState: rig.voipState
            authentication: agent.authentication
            callEngine: rig.controls
            dialLinks: links
            dialer: world.dialer
            host: mainPage
        }
    }

    TestCase {
        name: "NotificationStrip"
        when: windowShown

        function initTestCase() {
            agent.start();
        }
        function makeStrip() {
            var strip = createTemporaryObject(stripC, window);
            verify(strip);
            return strip;
        }
        function init() {
            world.start();
            rig.setTransport(1);
            links.pending = "";
            links.shown = 0;
            links.cleared = 0;
            mainPage.dialerTabShown = 0;
        }
        function banner(strip, name) { return findChild(strip, name); }
        function topBanner(strip) {
            var order = ["connectionBanner", "versionBanner", "audioBanner"];
            var top = "";
            for (var i = 0; i < order.length; ++i)
                if (banner(strip, order[i]).shown)
                    top = order[i];
            return top;
        }
        function shownBar() { return bars.current ? bars.current : null; }

        // A strip whose opener forgot the sign-in controller or the call
        // engine's controls does not load, instead of dropping their
        // messages; given each, even as none, it does.
        function test_aMissingControllerFailsToLoad_data() {
            return [ { tag: "authentication" }, { tag: "callEngine" } ];
        }
        function test_aMissingControllerFailsToLoad(data) {
            const url = "qrc:/qt/qml/Telvoy/Core/CoreNotificationsView.qml";
            const given = { core: world.core, voipState: rig.voipState, authentication: null, callEngine: null,
                            dialLinks: links, dialer: world.dialer, host: mainPage };
            delete given[data.tag];
            const loader = createTemporaryObject(loaderC, window);
            ignoreWarning(new RegExp(".*Required property " + data.tag + " was not initialized.*"));
            loader.setSource(url, given);
            tryCompare(loader, "status", Loader.Error);
            compare(loader.item, null, "a strip without it is not made");
            given[data.tag] = null;
            loader.setSource(url, given);
            tryCompare(loader, "status", Loader.Ready);
            loader.active = false;
        }
        Component { id: loaderC; Loader { visible: false } }

        function test_bannersFollowTheState_data() {
            return [
                { tag: "transport down", set: function() { rig.setTransport(2); }, top: "connectionBanner" },
                { tag: "no internet", set: function() { world.setInternet(false); }, top: "connectionBanner" },
                { tag: "new version", set: function() { world.setSeverity(CoreBloc.Minor); }, top: "versionBanner" },
                { tag: "while downloading", set: function() { world.setSeverity(CoreBloc.Major); world.setUpdate(true, 0, "", false); }, top: "" },
                { tag: "installer waiting", set: function() { world.setSeverity(CoreBloc.Major); world.setUpdate(false, 1, "/tmp/x.exe", false); }, top: "" },
                { tag: "audio broken", set: function() { world.setAudioError(true); }, top: "audioBanner" },
                // The audio banner lies over the connection banner.
                { tag: "both", set: function() { world.setInternet(false); world.setAudioError(true); }, top: "audioBanner" },
            ];
        }
        function test_bannersFollowTheState(data) {
            var strip = makeStrip();
            compare(strip.height, 0);
            data.set();
            compare(topBanner(strip), data.top);
            if (data.top !== "")
                tryVerify(function() { return strip.height > 0; });
        }

        function test_versionColourBySeverity_data() {
            return [
                { tag: "minor", severity: CoreBloc.Minor, color: "#2e7d32" },
                { tag: "major", severity: CoreBloc.Major, color: "#b45309" },
                { tag: "critical", severity: CoreBloc.Critical, color: "#c62828" },
                { tag: "block", severity: CoreBloc.Block, color: "#c62828" },
            ];
        }
        function test_versionColourBySeverity(data) {
            var strip = makeStrip();
            world.setSeverity(data.severity);
            compare(String(banner(strip, "versionBanner").severityColor), data.color);
        }

        function test_versionBannerBackAfterAFailedDownload() {
            var strip = makeStrip();
            world.setSeverity(CoreBloc.Critical);
            world.setUpdate(true, 0, "", false);
            verify(!banner(strip, "versionBanner").shown);
            // The download failed: nothing downloads, no installer waits.
            world.setUpdate(false, 0, "", false);
            verify(banner(strip, "versionBanner").shown);
            tryCompare(banner(strip, "versionBanner"), "opacity", 1);
            var spy = signalSpy.createObject(strip, { target: strip, signalName: "updateRequested" });
            mouseClick(findChild(strip, "versionUpdateButton"));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], CoreBloc.Critical);
        }
        Component { id: signalSpy; SignalSpy {} }

        // The banner of a microphone the program cannot use is the way to
        // the permission center.
        function test_audioBannerLeadsToThePermissionCenter() {
            var strip = makeStrip();
            world.setAudioError(true);
            tryCompare(banner(strip, "audioBanner"), "opacity", 1, 500);
            var spy = signalSpy.createObject(strip, { target: strip, signalName: "permissionsRequested" });
            mouseClick(findChild(strip, "audioBannerTap"));
            compare(spy.count, 1);
        }

        function test_bannerFadesOutOverTwoSeconds() {
            var strip = makeStrip();
            world.setAudioError(true);
            var audio = banner(strip, "audioBanner");
            tryCompare(audio, "opacity", 1, 500);
            world.setAudioError(false);
            wait(300);
            verify(audio.opacity > 0 && audio.visible, "still fading");
            tryCompare(audio, "visible", false, 3000);
        }

        function test_presentationsBecomeMessageBars_data() {
            return [
                { tag: "hotkey", emit: function() { world.core.presented(CoreBloc.HotkeyAction, "Call answered"); }, text: "Call answered" },
                { tag: "custom status gone", emit: function() { world.core.presented(CoreBloc.CustomStatusError, ""); },
                  text: "Your custom status no longer exists, you are switched to \"Do Not Disturb\"", action: "Disable" },
                { tag: "audio device", emit: function() { world.core.presented(CoreBloc.SelectAudioDeviceError, ""); },
                  text: "An error occurred while changing one of the audio devices" },
                { tag: "saved", emit: function() { world.core.presented(CoreBloc.SettingsSaved, ""); }, text: "Settings saved successfully" },
                { tag: "save failed", emit: function() { world.core.presented(CoreBloc.SettingsSaveFailed, ""); },
                  text: "Oops! Something went wrong while saving the settings" },
                { tag: "dnd", emit: function() { world.core.statusPresented(CoreBloc.Dnd); }, text: "You are in Do Not Disturb mode", action: "Disable" },
                { tag: "custom status", emit: function() { world.core.statusPresented(CoreBloc.Custom); }, text: "You are in Do Not Disturb mode", action: "Disable" },
                { tag: "dnd for an hour", emit: function() { world.core.statusPresented(CoreBloc.Dnd1h); }, text: "" },
                { tag: "dnd for a day", emit: function() { world.core.statusPresented(CoreBloc.Dnd1d); }, text: "" },
                { tag: "online", emit: function() { world.core.statusPresented(CoreBloc.Online); }, text: "" },
                { tag: "sign-in error", emit: function() { agent.authentication.presented(AuthenticationBloc.Error, "Session expired"); }, text: "Session expired", action: "Retry" },
                { tag: "listen-in failed", emit: function() { rig.controls.errorPresented(CoreCallControls.ConnectToSpy); },
                  text: "Failed to connect to the dialog, please try again" },
                { tag: "listen-in busy", emit: function() { rig.controls.errorPresented(CoreCallControls.SpyCallExists); },
                  text: "Finish the call before starting to listen to a new one" },
                { tag: "transfer failed", emit: function() { rig.controls.errorPresented(CoreCallControls.TransferFailed); },
                  text: "The call could not be transferred, it stays with you" },
                { tag: "calls lost with the link", emit: function() { rig.controls.errorPresented(CoreCallControls.CallsLostWithLink); },
                  text: "The connection with PBX servers was lost, the call was ended" },
            ];
        }
        function test_presentationsBecomeMessageBars(data) {
            var strip = makeStrip();
            bars.hide();
            data.emit();
            var bar = bars.current;
            if (data.text === "") {
                verify(!bar || !bar.visible);
                return;
            }
            verify(bar);
            compare(bar.message, data.text);
            if (data.action)
                compare(bar.action.label, data.action);
        }

        function test_disableAndRetryActions() {
            var strip = makeStrip();
            world.setStatus(2, 11);
            world.core.statusPresented(CoreBloc.Custom);
            bars.current.action.callback();
            // The agent is online again, and the platform was told.
            tryCompare(world.core.status, "kind", CoreBloc.Online);
            compare(world.reports, 0);
            // Retry refreshes the signed-in agent's data on the platform,
            // once.
            const refreshes = agent.refreshes;
            agent.authentication.presented(AuthenticationBloc.Error, "Session expired");
            bars.current.action.callback();
            tryCompare(agent, "refreshes", refreshes + 1);
            wait(50);
            compare(agent.refreshes, refreshes + 1);
        }

        function test_dialLinkFillsTheDialPadWithoutCalling() {
            var strip = makeStrip();
            wait(0);
            stack.push(pageC, {}, StackView.Immediate);
            dialog.open();
            tryCompare(dialog, "opened", true);
            links.pending = "+380445551234";
            links.numberArrived("+380445551234");
            tryCompare(world.dialer, "phoneNumber", "+380445551234");
            compare(links.shown, 1);
            compare(stack.depth, 1);
            tryCompare(dialog, "visible", false);
            compare(mainPage.dialerTabShown, 1);
            compare(links.cleared, 1);
            // Taken from the pending slot, so no second prefill follows.
            compare(links.pending, "");
            compare(rig.voipState.calls.count, 0);
        }

        function test_pendingLinkFromBeforeSignInIsPrefilledOnce() {
            links.pending = "+380931112233";
            var strip = makeStrip();
            tryCompare(world.dialer, "phoneNumber", "+380931112233");
            compare(links.shown, 1);
            wait(50);
            compare(links.shown, 1);
            compare(links.pending, "");
        }

        function test_emptyNumberDoesNothing() {
            var strip = makeStrip();
            wait(0);
            links.numberArrived("");
            wait(50);
            compare(links.shown, 0);
            compare(mainPage.dialerTabShown, 0);
            compare(world.dialer.phoneNumber, "");
        }

        function test_screenshots_data() {
            return [ { tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark } ];
        }
        function test_screenshots(data) {
            Theme.mode = data.mode;
            Theme.animationDuration = 0;
            var strip = makeStrip();
            var cases = [
                ["connection", function() { world.setInternet(false); }],
                ["version", function() { world.setSeverity(CoreBloc.Major); }],
                ["audio", function() { world.setAudioError(true); }],
            ];
            for (var i = 0; i < cases.length; ++i) {
                init();
                cases[i][1]();
                tryVerify(function() { return strip.height > 0 && topBanner(strip) !== ""; });
                wait(150);
                grabImage(strip).save(rig.screenshotPath("banner-" + cases[i][0] + "-" + data.tag));
            }
            Theme.mode = Theme.Light;
        }
    }
}
