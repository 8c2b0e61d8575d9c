import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The field of one direction of the form: its text lives in the form's
// registry (so it survives every redrawing), and its menu deletes it.
ContactPageField {
    id: field
    required property ContactPageClientActionBloc bloc
    // {"id", "type", "name", "isNew"}
    required property var direction
    // The ids of the new directions that already took the focus, shared by
    // the form's fields: the fields are made anew at every change of the
    // form, and a new field that took the focus again each time would pull
    // it away from the field being typed in.
    property var focusedOnce: null

    objectName: "directionField_" + direction.id
    Layout.fillWidth: true
    label: direction.name.toLowerCase()
    iconName: direction.type === ContactPageClientActionBloc.Phone ? "phone"
              : direction.type === ContactPageClientActionBloc.Email ? "alternate_email"
              : direction.type === ContactPageClientActionBloc.Messenger ? "mail_outline" : "person"
    hint: bloc.hintText(direction.type)
    maxLength: 50
    autofocus: direction.isNew === true && !(focusedOnce !== null && focusedOnce[direction.id] === true)
    validator: function(t) {
        field.bloc.setFieldText(field.direction.id, t);
        const e = field.bloc.validateField(field.direction.id);
        return e.length > 0 ? e : null;
    }
    Component.onCompleted: {
        text = bloc.fieldText(direction.id);
        if (autofocus && focusedOnce !== null)
            focusedOnce[direction.id] = true;
    }
    suffix: Component {
        ToolButton {
            objectName: "directionMenu"
            implicitWidth: 30
            implicitHeight: 30
            padding: 0
            contentItem: MaterialIcon { name: "more_vert"; size: 20; color: Theme.textSecondary }
            onClicked: deleteMenu.popup(this, 0, height)
            Menu {
                id: deleteMenu
                MenuItem {
                    objectName: "directionDelete"
                    implicitHeight: 48
                    text: qsTr("Delete")
                    contentItem: Row {
                        spacing: Sizes.spacingM
                        leftPadding: Sizes.spacingM
                        SvgIcon {
                            width: 28; height: 28
                            anchors.verticalCenter: parent.verticalCenter
                            path: AppIcons.popupMenuIcon("delete")
                            tint: Theme.grey
                        }
                        AppText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Delete"); size: Sizes.textBody }
                    }
                    onTriggered: field.bloc.removeDirection(field.direction.id, field.direction.type)
                }
            }
        }
    }
}
