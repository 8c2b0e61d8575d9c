import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactPageClientAction
import Telvoy.Ui

// The contact form: create a client, edit one, or add a number to one. It
// makes its own controller and closes itself after a save; `onClosed(result,
// popsSheetBelow)` runs once when the page goes: true after a save, null
// when the agent left otherwise.
SimplePage {
    id: page
    objectName: "ContactPageClientActionView"
    required property ContactPageClientActionFactory factory
    // What the opener asked the form for (made by the factory).
    required property contactFormRequest args
    property ContactFormOpener callerBloc: null
    property var onClosed: null
    // See DirectionField.focusedOnce.
    readonly property var focusedNewDirections: ({})

    property ContactPageClientActionBloc bloc: null
    property bool finished: false

    title: args.creates ? QT_TRANSLATE_NOOP("SimplePage", "Create new contact") : QT_TRANSLATE_NOOP("SimplePage", "Edit contact")

    Component.onCompleted: page.bloc = page.factory.create(page.args, page.callerBloc, page)
    StackView.onRemoved: page.finish(null, false)

    function finish(result, popsSheetBelow) {
        if (page.finished)
            return;
        page.finished = true;
        if (typeof page.onClosed === "function")
            page.onClosed(result, popsSheetBelow);
    }

    Connections {
        target: page.bloc
        function onPresented(prompt, text, popsSheetBelow) {
            if (prompt === ContactPageClientActionBloc.Alert) {
                if (text.length > 0)
                    SnackBars.alert(page, text);
                return;
            }
            const view = page.StackView.view;
            page.finish(true, popsSheetBelow);
            if (view && view.depth > 1)
                view.pop();
        }
    }

    LoadingView {
        anchors.fill: parent
        visible: !page.bloc || page.bloc.status === ContactPageClientActionBloc.Loading
                 || page.bloc.status === ContactPageClientActionBloc.Saved
    }
    ErrorPage {
        objectName: "formError"
        anchors.fill: parent
        visible: page.bloc !== null && page.bloc.status === ContactPageClientActionBloc.Error
        reloadAction: function() { page.bloc.reload() }
    }
    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        visible: page.bloc !== null && page.bloc.status === ContactPageClientActionBloc.Loaded
        ColumnLayout {
            width: scroll.availableWidth
            spacing: Sizes.spacingS
            Item { Layout.preferredHeight: 8 }
            Loader {
                id: nameLoader
                Layout.fillWidth: true
                Layout.leftMargin: Sizes.spacingL
                Layout.rightMargin: Sizes.spacingL
                active: page.bloc !== null
                sourceComponent: ContactPageField {
                    objectName: "fullNameField"
                    label: QT_TRANSLATE_NOOP("ContactPageField", "Full name")
                    iconName: "person"
                    hint: qsTr("Enter name")
                    maxLength: 50
                    // What the form holds: the loaded name, then each edit.
                    text: page.bloc.fullName
                    validator: function(t) {
                        const e = page.bloc.setFullName(t);
                        return e.length > 0 ? e : null;
                    }
                }
            }
            Repeater {
                model: page.bloc ? [
                    { "type": ContactPageClientActionBloc.Phone, "list": page.bloc.phones },
                    { "type": ContactPageClientActionBloc.Email, "list": page.bloc.emails },
                    { "type": ContactPageClientActionBloc.Messenger, "list": page.bloc.messengers }
                ] : []
                ColumnLayout {
                    id: section
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.leftMargin: Sizes.spacingL
                    Layout.rightMargin: Sizes.spacingL
                    spacing: Sizes.spacingXs
                    ListSeparator { Layout.fillWidth: true; visible: section.index > 0 }
                    Repeater {
                        model: section.modelData.list
                        DirectionField {
                            required property var modelData
                            bloc: page.bloc
                            direction: modelData
                            focusedOnce: page.focusedNewDirections
                        }
                    }
                    AddDirectionControl {
                        bloc: page.bloc
                        type: section.modelData.type
                        count: section.modelData.list.length
                    }
                }
            }
            PrimaryButton {
                objectName: "saveContact"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: Sizes.spacingL
                text: qsTr("Save contact")
                pressAction: page.bloc && page.bloc.status === ContactPageClientActionBloc.Loaded
                             && !page.bloc.isDisabledSaveBtn ? function() { page.bloc.save() } : null
            }
        }
    }
}
