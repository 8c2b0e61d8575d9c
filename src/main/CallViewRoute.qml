import QtQuick
import Telvoy.Call
import Telvoy.Ui

// The call screen as the main page opens it, by address (see CorePage's
// callViewPage), bound to the main window's scope through the shell: its
// types load with the first call screen, not with the navigator.
CallView {
    id: route
    required property Shell shell
    screen: route.shell.coreScope ? route.shell.coreScope.callScreen : null
    audioStats: route.shell.coreScope ? route.shell.coreScope.audioStats : null
    closeWindows: route.shell.coreScope ? route.shell.coreScope.core.closeWindows : false
    callViewRoute: route.shell.coreScope ? route.shell.coreScope.core.callViewRoute : ""
    dialer: route.shell.coreScope ? route.shell.coreScope.dialer : null
    powerDialer: route.shell.coreScope ? route.shell.coreScope.powerDialer : null
    contactBook: route.shell.contactBook
    contactBookCalls: route.shell.contactBookCalls
    callCards: route.shell.coreScope ? route.shell.coreScope.callCards : null
    voipState: route.shell.coreScope ? route.shell.coreScope.voipState : null
    callBars: route.shell.coreScope ? route.shell.coreScope.callBars : null
    vistrelInfo: route.shell.coreScope ? route.shell.coreScope.vistrelInfo : null
    navigation: route.shell.coreScope ? route.shell.coreScope.navigation : null
    debugLevel: route.shell.debugLevel
}
