import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Call
import Telvoy.Ui

// The screen's tools under the caller card: the caller's contact, a second
// call, the dial pad, and the category and comment block when the call has
// a category id. Scaled down as a whole when the row does not fit.
Item {
    id: controls
    objectName: "callControls"
    property CallScreen screen: null
    property Item callView: null
    property bool showCategory: false
    signal toggleCategory()

    implicitHeight: row.implicitHeight * scaleFactor
    readonly property real scaleFactor: row.implicitWidth > width && width > 0 ? width / row.implicitWidth : 1

    component Control: ColumnLayout {
        id: control
        default property alias button: holder.data
        property string caption
        property string captionName
        spacing: Sizes.spacingXs
        Item {
            id: holder
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        Label {
            objectName: control.captionName
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            text: control.caption
            color: Theme.onCall
            font.pixelSize: Sizes.textCaption
            horizontalAlignment: Text.AlignHCenter
        }
    }

    RowLayout {
        id: row
        width: Math.max(implicitWidth, controls.width / controls.scaleFactor)
        scale: controls.scaleFactor
        transformOrigin: Item.TopLeft
        spacing: Sizes.spacingM
        Item { Layout.fillWidth: true }
        Control {
            caption: controls.screen && controls.screen.hasContact ? qsTr("Edit \ncontact") : qsTr("Create \ncontact")
            captionName: "contactCaption"
            CreateContactButton {
                objectName: "contactButton"
                pressAction: function() { controls.contactPressed(); }
            }
        }
        Item { Layout.fillWidth: true }
        Control {
            caption: qsTr("New \ncall")
            NewCallButton {
                objectName: "newCallButton"
                pressAction: function() { controls.callView.openNewCall(); }
            }
        }
        Item { Layout.fillWidth: true }
        Control {
            caption: qsTr("Dialer call")
            DialpadButton {
                objectName: "dialpadButton"
                pressAction: function() { controls.callView.openDialer(null); }
            }
        }
        Item { Layout.fillWidth: true; visible: controls.showCategory }
        Control {
            visible: controls.showCategory
            caption: qsTr("Category and \ncomment")
            CallCategoryButton {
                objectName: "categoryButton"
                pressAction: function() { controls.toggleCategory(); }
            }
        }
        Item { Layout.fillWidth: true }
    }

    function contactPressed() {
        if (!screen)
            return;
        if (screen.crmIntegration) {
            Qt.callLater(function() { SnackBars.alert(controls, qsTr("Not implement")); });
            return;
        }
        if (screen.hasContact)
            callView.editContact();
        else
            callView.openCreateContact();
    }
}
