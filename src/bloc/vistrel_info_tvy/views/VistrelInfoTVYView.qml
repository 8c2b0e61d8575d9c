import QtQuick
import QtQuick.Layouts
import Telvoy.Ui
import Telvoy.VistrelInfoTvy

// The visitor panel: what the website analytics knows of one web visitor
// (summary, top pages, all sessions; each block as the visitor-insight
// settings choose). It makes its own controller and closes it when it goes.
Item {
    id: panel
    objectName: "vistrelInfoPanel"

    required property VistrelInfoTVYBlocFactory factory
    property string clientId
    // Accepted from the call screen; the panel shows the visitor only.
    property string phoneNumber

    property VistrelInfoTVYBloc bloc: null
    readonly property int status: bloc ? bloc.status : VistrelInfoTVYBloc.Loading
    readonly property var insight: bloc ? bloc.insight : ({})

    implicitWidth: 360
    implicitHeight: shown.implicitHeight

    Component.onCompleted: {
        bloc = factory.create(panel);
        bloc.show(clientId);
    }
    Component.onDestruction: if (bloc) bloc.dispose()
    onClientIdChanged: if (bloc) bloc.show(clientId)

    Connections {
        target: panel.bloc
        function onPresented(prompt, text) {
            if (prompt === VistrelInfoTVYBloc.Alert)
                SnackBars.alert(panel, text);
        }
    }

    // Opens a page of the public website, or says it cannot.
    function openPage(path) {
        if (!panel.bloc.openPage(path))
            SnackBars.alert(panel, qsTr("Could not launch ") + path);
    }
    function openLink(url) {
        if (!panel.bloc.openLink(url))
            SnackBars.alert(panel, qsTr("Could not launch ") + url);
    }

    Loader {
        id: shown
        width: panel.width
        sourceComponent: {
            const s = panel.status;
            if (s === VistrelInfoTVYBloc.Loading)
                return loadingC;
            if (s === VistrelInfoTVYBloc.Loaded)
                return panel.bloc.loadedClientId === panel.clientId ? loadedC : nothingC;
            return noDataC;
        }
    }

    Component {
        id: loadingC
        Item {
            implicitHeight: 120
            LoadingView { objectName: "vistrelLoading"; anchors.centerIn: parent }
        }
    }
    Component { id: nothingC; Item { objectName: "vistrelOtherVisitor" } }
    Component {
        id: noDataC
        NoDataView { objectName: "vistrelNoData"; text: qsTr("No vistrel info") }
    }

    Component {
        id: loadedC
        ColumnLayout {
            objectName: "vistrelLoaded"
            spacing: Sizes.spacingM
            readonly property var info: panel.insight
            NoDataView {
                objectName: "vistrelNoData"
                Layout.fillWidth: true
                visible: info.empty === true
                text: qsTr("No vistrel info")
            }
            ColumnLayout {
                objectName: "vistrelGeneral"
                Layout.fillWidth: true
                visible: info.showGeneral === true && info.empty !== true
                spacing: Sizes.spacingM
                VistrelUserInfo {
                    Layout.fillWidth: true
                    countryIso: info.countryIso || ""
                    city: info.city || ""
                    browser: info.browser || ""
                    operatingSystem: info.operatingSystem || ""
                    device: info.device || ""
                }
                AppText {
                    objectName: "vistrelCallsInfo"
                    Layout.fillWidth: true
                    text: (info.forPeriodCalls || "0") + " " + qsTr("calls") + " " + qsTr("for") + " "
                          + (info.periodInDays || "") + " " + qsTr("days")
                    size: Sizes.textBody
                }
                VistrelCurrentPage {
                    Layout.fillWidth: true
                    page: info.currentPage || ({})
                    live: panel.bloc.live
                    onOpen: function(path) { panel.openPage(path) }
                }
                VistrelColumns {
                    objectName: "vistrelSessionInfo"
                    Layout.fillWidth: true
                    values: info.columns || ({})
                }
            }
            VistrelTopPages {
                Layout.fillWidth: true
                visible: info.showTopPages === true && info.empty !== true
                pages: info.topPages || []
                onOpen: function(path) { panel.openPage(path) }
            }
            VistrelAllSessions {
                Layout.fillWidth: true
                visible: info.showAllSessions === true && info.empty !== true
                sessions: info.sessions || []
                onOpenPage: function(path) { panel.openPage(path) }
                onOpenLink: function(url) { panel.openLink(url) }
            }
        }
    }
}
