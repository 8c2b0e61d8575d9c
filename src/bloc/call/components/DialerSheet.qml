import QtQuick
import QtQuick.Controls
import Telvoy.Dialer
import Telvoy.Ui

// The dial pad as the call screen's sheet. From the controls row its keys
// send tones into the call; from the transfer sheet its call key transfers
// the call to the number typed and closes both sheets; from the new-call
// sheet it places a call and closes both.
CallSheet {
    id: sheet
    objectName: "dialerSheet"
    property bool popUnderlyingModalOnCall: false
    property bool transfers: false
    property bool sendsTones: false
    heightShare: 0.85
    // The pad scrolls itself within the sheet's height: a second scroll
    // area around it would never get the wheel, which the pad takes.
    contentItem: Item {
        DialerView {
            id: pad
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            bloc: sheet.dialer
            isModal: true
            sendsTones: sheet.sendsTones
            popUnderlyingModalOnCall: sheet.popUnderlyingModalOnCall
            callKeyAction: sheet.transfers ? function(number) { sheet.screen.transfer(number); } : null
            onCloseRequested: function(alsoUnderlying) {
                if (alsoUnderlying && sheet.underlying)
                    sheet.underlying.close();
                sheet.close();
            }
        }
    }
}
