import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Settings
import Telvoy.Settings.Testing

// The permission center's page over its real controller and a permission
// manager with the desktop's answers: the three rows marked, "Allow
// permissions" changing nothing, the manual battery instructions once per
// request for them, and the error page's reload.
TestCase {
    id: tc
    name: "PermissionCenterView"
    width: 420
    height: 760
    when: windowShown
    visible: true

    SettingsFixture { id: rig }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component { id: centerC; PermissionCenterSettingsView {} }
    SettingsHost { id: host }

    function init() {
        Theme.animationDuration = 0;
        Theme.mode = Theme.Light;
        rig.start();
    }
    function cleanup() {
        stack.pop(null, StackView.Immediate);
    }
    function open() {
        const page = stack.push(centerC, { screens: rig.screens, core: host }, StackView.Immediate);
        verify(page);
        return page;
    }
    function itemWithText(item, text) {
        if (!item)
            return null;
        if (item.text === text && item.visible)
            return item;
        const children = item.children || [];
        for (let i = 0; i < children.length; ++i) {
            const found = itemWithText(children[i], text);
            if (found)
                return found;
        }
        return null;
    }
    function marks(page) {
        return ["recordAudioPermission", "notificationsPermission", "contactsPermission"].map(
                    name => findChild(findChild(page, name), "permissionMissingMark").visible);
    }
    function shoot(name, item) {
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode;
            item.Window.window.update(); waitForRendering(item);
            grabImage(item).save(rig.screenshotPath(name + (mode === Theme.Dark ? "-dark" : "-light")));
        }
        Theme.mode = Theme.Light;
    }

    function test_desktopMarksEveryRowAndAllowChangesNothing() {
        const page = open();
        compare(page.routeName, "PermissionCenterSettingsView");
        tryVerify(() => page.bloc.kind === PermissionCenterSettingsBloc.Loaded);
        verify(findChild(page, "permissionsControl").visible);
        compare(marks(page), [true, true, true]);
        const allow = findChild(page, "allowPermissionsButton");
        verify(allow.visible);
        compare(allow.text, "Allow permissions");
        shoot("permission-center", page);

        mouseClick(allow);
        tryVerify(() => rig.permissionCalls("requests") === 1);
        compare(page.bloc.kind, PermissionCenterSettingsBloc.Loaded);
        compare(marks(page), [true, true, true]);
        compare(page.instructionsShown, 0);
        // A second press within the button's lock does not ask again.
        mouseClick(allow);
        wait(0);
        compare(rig.permissionCalls("requests"), 1);
    }

    function test_instructionsShowOncePerRequestForThem() {
        const page = open();
        tryVerify(() => page.bloc.kind === PermissionCenterSettingsBloc.Loaded);
        const dialog = findChild(page, "batteryOptimizationDialog");
        verify(!dialog.visible);
        // The desktop has no exemption request: the controller asks for the
        // manual instructions.
        page.bloc.requestIgnoreBatteryOptimizations();
        tryVerify(() => dialog.opened);
        compare(page.instructionsShown, 1);
        compare(page.bloc.manualInstructionRequestId, 1);
        shoot("permission-center-battery-dialog", dialog.background.parent);

        // Reloading keeps the counter: no dialog again.
        dialog.close();
        tryVerify(() => !dialog.visible);
        page.bloc.load();
        tryVerify(() => rig.permissionCalls("checks") === 2);
        wait(0);
        compare(page.instructionsShown, 1);

        page.bloc.requestIgnoreBatteryOptimizations();
        tryVerify(() => dialog.opened);
        compare(page.instructionsShown, 2);
        // "Go to Settings" closes it and opens the system's battery settings.
        mouseClick(findChild(dialog, "batteryGoToSettingsButton"));
        tryVerify(() => !dialog.visible);
        tryVerify(() => rig.permissionCalls("settingsVisits") === 1);
    }

    function test_errorPageReloadsTheCenter() {
        rig.failPermissionChecks(true);
        const page = open();
        const error = findChild(page, "permissionCenterError");
        tryVerify(() => error.visible);
        verify(!findChild(page, "permissionsControl").visible);
        verify(itemWithText(error, "An error occurred while retrieving data. Please reload your data using the button below."));
        shoot("permission-center-error", page);

        rig.failPermissionChecks(false);
        mouseClick(itemWithText(error, "Reload"));
        tryVerify(() => page.bloc.kind === PermissionCenterSettingsBloc.Loaded);
        verify(!error.visible);
        compare(marks(page), [true, true, true]);
    }
}
