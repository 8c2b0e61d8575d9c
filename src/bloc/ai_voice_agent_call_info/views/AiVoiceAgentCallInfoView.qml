import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.AiVoiceAgentCallInfo
import Telvoy.CallHistory
import Telvoy.Ui
import Telvoy.VistrelInfoCrm

// One call the AI voice agent handled: who called (with the caller's CRM
// data), the scheme and the time, and the agent's analysis; from here the
// call is processed with a reason. The controller is made with the page and
// closed with it. A processed call closes the page and reports `finished`
// with true; going back reports nothing.
SimplePage {
    id: page
    objectName: "AiVoiceAgentCallInfoView"
    readonly property string routeName: "AiVoiceAgentCallInfoView"
    required property AiVoiceAgentCallInfoScreens screens
    // The call of the history row that opened the page.
    required property callHistoryRow row
    // The CRM panels' factory; without one the caller row stands alone.
    property VistrelInfoCRMBlocFactory crmPanels: null
    readonly property AiVoiceAgentCallInfoBloc bloc: screens.create(row.uniqueId, page)
    readonly property var caller: screens.caller(row)

    readonly property alias processDialog: processDialog

    signal finished(var result)

    title: QT_TRANSLATE_NOOP("SimplePage", "AI Voice Agent")

    Connections {
        target: page.bloc
        function onPresented(prompt, text, type) {
            if (prompt === AiVoiceAgentCallInfoBloc.Message) {
                // Shown on the stack's host: it stays when the page closes.
                SnackBars.show(page.StackView.view ? page.StackView.view : page, type, text);
                return;
            }
            page.finished(true);
            const stack = page.StackView.view;
            if (stack && stack.currentItem === page)
                stack.pop();
        }
    }

    ProgressBar {
        objectName: "aiCallLoading"
        width: parent.width
        z: 1
        indeterminate: true
        visible: page.bloc.status === AiVoiceAgentCallInfoBloc.Loading
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: Sizes.spacingL

            Loader {
                objectName: "aiCallCaller"
                Layout.fillWidth: true
                active: page.caller.number !== ""
                visible: active
                sourceComponent: page.crmPanels ? crmPanelC : callerRowC
            }
            Component {
                id: crmPanelC
                VistrelInfoCRMView {
                    objectName: "aiCallCrmPanel"
                    factory: page.crmPanels
                    number: page.caller.number
                    placeholder: callerRowC
                    fallbackName: page.caller.displayName
                    useCachedData: true
                }
            }
            Component {
                id: callerRowC
                Column {
                    objectName: "aiCallCallerRow"
                    width: parent ? parent.width : 0
                    spacing: Sizes.spacingXs
                    SelectableText {
                        objectName: "aiCallName"
                        width: parent.width
                        text: page.caller.displayName !== "" ? page.caller.displayName : page.caller.formattedNumber
                        size: Sizes.textHeadline
                    }
                    SelectableText {
                        objectName: "aiCallNumber"
                        width: parent.width
                        visible: page.caller.displayName !== ""
                        text: page.caller.formattedNumber
                        size: Sizes.textBody
                        color: Theme.textSecondary
                    }
                }
            }
            SelectableText {
                objectName: "aiCallSchemeAndTime"
                Layout.fillWidth: true
                visible: text !== ""
                text: page.caller.schemeAndTime
                size: Sizes.textCaption
                color: Theme.textHint
            }

            // The analysis area follows the controller.
            ColumnLayout {
                objectName: "aiCallError"
                Layout.fillWidth: true
                visible: page.bloc.status === AiVoiceAgentCallInfoBloc.Error
                spacing: Sizes.spacingM
                SelectableText {
                    objectName: "aiCallErrorText"
                    Layout.fillWidth: true
                    text: page.bloc.errorMessage
                    size: Sizes.textSubtitle
                    horizontalAlignment: Text.AlignHCenter
                }
                PrimaryButton {
                    objectName: "aiCallRetryButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Retry")
                    pressAction: function() { page.bloc.load() }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: page.bloc.status === AiVoiceAgentCallInfoBloc.Loaded
                spacing: Sizes.spacingL
                Loader {
                    Layout.fillWidth: true
                    active: page.bloc.showsContent
                    visible: active
                    sourceComponent: AiVoiceAgentAnalysisSection { bloc: page.bloc }
                }
                AiVoiceAgentProcessButton {
                    objectName: "aiCallProcessButton"
                    Layout.fillWidth: true
                    bloc: page.bloc
                    onClicked: processDialog.openFresh()
                }
            }
        }
    }

    AiVoiceAgentProcessDialog {
        id: processDialog
        bloc: page.bloc
        onChosen: function(reason) { page.bloc.processCall(reason) }
    }
}
