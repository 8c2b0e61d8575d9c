import QtQuick
import Telvoy
import Telvoy.Call
import Telvoy.Ui

// The call screen as the main page opens it, by address (see CorePage's
// callViewPage), with the main window's scope it is opened under: its types
// load with the first call screen, not with the navigator. The screen is
// opened only while that scope exists, and leaves with the main route.
CallView {
    id: route
    required property Shell shell
    required property CoreScope scope
    screen: route.scope.callScreen
    audioStats: route.scope.audioStats
    closeWindows: route.scope.core.closeWindows
    callViewRoute: route.scope.core.callViewRoute
    dialer: route.scope.dialer
    powerDialer: route.scope.powerDialer
    contactBook: route.scope.contactBook
    contactBookCalls: route.scope.contactBookCalls
    callCards: route.scope.callCards
    voipState: route.scope.voipState
    callBars: route.scope.callBars
    vistrelInfo: route.scope.vistrelInfo
    navigation: route.scope.navigation
    debugLevel: route.shell.debugLevel
}
