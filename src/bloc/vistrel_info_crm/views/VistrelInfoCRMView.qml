import QtQuick
import Telvoy.Ui
import Telvoy.VistrelInfoCrm

// The CRM panel of one number: who the other party is according to the
// project's CRM or the mini-CRM, with a button per linked CRM record. It makes
// its own controller (none for an empty number) and closes it when it goes.
Item {
    id: panel

    // Makes the panel's controller; the hosting scope hands it over.
    required property VistrelInfoCRMBlocFactory factory
    property string number
    // The ids passed to the first lookup ("" for none).
    property string contactId
    property string leadId
    property string externalId
    // The CRM data the call already carries (from the call engine), if any.
    property var crmCallData
    // Shown instead of the empty and loading states when given.
    property Component placeholder: null
    // The name shown when the data names nobody.
    property string fallbackName
    property bool useCachedData: false

    property VistrelInfoCRMBloc bloc: null
    readonly property int status: bloc ? bloc.status : VistrelInfoCRMBloc.Empty

    // What the loaded body shows (exposed for the views that embed the panel).
    readonly property string nameLine: !bloc ? ""
        : bloc.shownName || fallbackName || bloc.displayNumber(bloc.loadedNumber)
    readonly property bool showsNumberLine: !!bloc && (bloc.loadedName || fallbackName) !== ""

    visible: number !== ""
    implicitWidth: shown.implicitWidth
    implicitHeight: visible ? shown.implicitHeight : 0

    // Set once every given property is in place.
    property bool _completed: false

    function makeController() {
        if (bloc || number === "" || !_completed)
            return;
        bloc = factory.create(number, useCachedData, panel);
        bloc.setCallData(crmCallData);
        bloc.request(number, contactId, leadId, externalId);
    }
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/"/g, "&quot;");
    }
    function linkLabel(kind) {
        return kind === VistrelInfoCRMBloc.Lead ? qsTr("Lead")
             : kind === VistrelInfoCRMBloc.Deal ? qsTr("Deal") : qsTr("Contact");
    }

    Component.onCompleted: {
        _completed = true;
        makeController();
    }
    Component.onDestruction: if (bloc) bloc.dispose()
    onNumberChanged: {
        if (bloc)
            bloc.follow(number);
        else
            makeController();
    }
    onCrmCallDataChanged: if (bloc) bloc.setCallData(crmCallData)

    Connections {
        target: panel.bloc
        // A loaded answer for another number than the one shown now: ask for
        // the shown one (once).
        function onStateChanged() { panel.bloc.follow(panel.number) }
        function onPresented(prompt, text) {
            if (prompt === VistrelInfoCRMBloc.Alert)
                SnackBars.alert(panel, text);
        }
    }

    Loader {
        id: shown
        width: panel.width
        sourceComponent: {
            const s = panel.status;
            if ((s === VistrelInfoCRMBloc.Empty || s === VistrelInfoCRMBloc.Loading) && panel.placeholder)
                return panel.placeholder;
            if (s === VistrelInfoCRMBloc.Loading)
                return loadingC;
            if (s === VistrelInfoCRMBloc.Loaded)
                return loadedC;
            return retryC;
        }
    }

    Component {
        id: loadingC
        LoadingView { objectName: "crmLoading" }
    }

    Component {
        id: retryC
        Column {
            objectName: "crmRetry"
            spacing: Sizes.spacingS
            AppText {
                objectName: "crmRetryNumber"
                anchors.horizontalCenter: parent.horizontalCenter
                text: panel.bloc ? panel.bloc.displayNumber(panel.number) : panel.number
                size: Sizes.textTitle
            }
            PrimaryButton {
                objectName: "crmRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Retry")
                pressAction: function() { panel.bloc.request(panel.number) }
            }
        }
    }

    Component {
        id: loadedC
        Column {
            objectName: "crmLoaded"
            spacing: Sizes.spacingS
            TextEdit {
                objectName: "crmText"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.RichText // own-text: our layout around the escaped CRM values
                color: Theme.textPrimary
                selectionColor: Theme.textSelection
                font.family: Theme.fontFamily
                font.pixelSize: Sizes.font(Sizes.textTitle)
                text: {
                    const secondary = Theme.textSecondary;
                    const colour = "rgba(" + Math.round(secondary.r * 255) + "," + Math.round(secondary.g * 255) + ","
                                   + Math.round(secondary.b * 255) + "," + secondary.a + ")";
                    let html = '<div style="font-size:' + Sizes.font(Sizes.textTitle) + 'px; letter-spacing:0.44px; line-height:120%">'
                               + panel.escaped(panel.nameLine) + '</div>';
                    const organizations = panel.bloc ? panel.bloc.shownOrganizations : "";
                    if (organizations !== "")
                        html += '<div style="font-size:' + Sizes.font(Sizes.textSubtitle) + 'px; color:' + colour + '">'
                                + panel.escaped(organizations) + '</div>';
                    if (panel.showsNumberLine)
                        html += '<div style="font-size:' + Sizes.font(Sizes.textBody) + 'px; color:' + colour + '">'
                                + panel.escaped(panel.bloc.displayNumber(panel.bloc.loadedNumber)) + '</div>';
                    return html;
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: panel.bloc ? panel.bloc.links : []
                    SecondaryButton {
                        required property var modelData
                        objectName: ["crmLead", "crmDeal", "crmContact"][modelData.kind]
                        text: panel.linkLabel(modelData.kind)
                        pressAction: function() {
                            if (!panel.bloc.openLink(modelData.link))
                                SnackBars.alert(panel, qsTr("Could not launch ") + modelData.link);
                        }
                    }
                }
            }
        }
    }
}
