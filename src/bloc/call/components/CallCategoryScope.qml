import QtQuick
import Telvoy.Call
import Telvoy.CallCard

// The card controller of one category call id; a new id makes a new one. It
// lives while the id stays, the block above it comes and goes.
Item {
    id: scope
    property string callId: ""
    property CallCardFactory factory: null
    property bool open: false
    signal closeRequested()
    property CallCardBloc bloc: null
    implicitHeight: block.active ? block.implicitHeight : 0

    // The owner of one id's controller: the previous controller closes with
    // its holder.
    component CardHolder: QtObject {}
    property CardHolder holder: null
    // The id the current controller was made for: the first value of the id
    // reaches both the change handler and the completion, and a second
    // controller would leave the first one's load (and its error) unseen.
    property string madeFor: ""
    Component { id: holderC; CardHolder {} }
    onCallIdChanged: renew()
    Component.onCompleted: renew()
    function renew() {
        if (bloc !== null && madeFor === callId)
            return;
        const old = holder;
        bloc = null;
        holder = null;
        if (old)
            old.destroy();
        if (!factory || callId === "")
            return;
        holder = holderC.createObject(scope);
        madeFor = callId;
        bloc = factory.create(callId, holder);
    }

    Loader {
        id: block
        width: parent.width
        active: scope.open && scope.bloc !== null
        sourceComponent: CallCategoryBlock {
            bloc: scope.bloc
            onCloseRequested: scope.closeRequested()
        }
    }
}
