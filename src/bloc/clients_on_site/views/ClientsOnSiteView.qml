import QtQuick
import Telvoy.Ui
import Telvoy.ClientsOnSite

// The "Clients on site" tab: the visitors on the project's website now. It
// makes its controller when shown and closes it when the tab goes; the rows'
// contact actions open the contact pages, the form (which reports a saved
// client back to this controller) and the visitor insight.
Item {
    id: view
    property ClientsOnSiteScreens screens: null
    // Where the rows' contact actions open.
    required property MainNavigation navigation
    property ClientsOnSiteBloc bloc: null
    readonly property int status: bloc ? bloc.status : ClientsOnSiteBloc.Loading

    function start() {
        if (!bloc && screens)
            bloc = screens.create(view);
    }
    Component.onCompleted: start()
    onScreensChanged: start()
    Component.onDestruction: if (bloc) bloc.dispose()

    Connections {
        target: view.bloc
        function onPresented(prompt, text) {
            if (prompt === ClientsOnSiteBloc.Alert)
                SnackBars.alert(view, text);
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: {
            if (view.status === ClientsOnSiteBloc.Error)
                return errorC;
            if (view.status === ClientsOnSiteBloc.Loaded)
                return view.bloc.count > 0 ? listC : emptyC;
            return loadingC;
        }
    }
    Component {
        id: loadingC
        Item { LoadingView { objectName: "visitorsLoading"; anchors.centerIn: parent } }
    }
    Component {
        id: emptyC
        EmptyPage { objectName: "visitorsEmpty"; text: qsTr("Everyone is resting.") }
    }
    Component {
        id: errorC
        ErrorPage { objectName: "visitorsError"; reloadAction: function() { view.bloc.load() } }
    }
    Component {
        id: listC
        ClientsOnSiteList {
            visitors: view.bloc.visitors
            callCount: view.screens ? view.screens.callCount : 0
            crmIntegrationExists: view.bloc.crmIntegrationExists
            onCall: function(number, clientId) { view.screens.dial(number, clientId) }
            onOpenPage: function(url) {
                if (!view.bloc.openPage(url))
                    SnackBars.alert(view, qsTr("Could not launch ") + url);
            }
            onCreateContact: function(clientId, name, number) {
                view.navigation.openCreateContactPage(clientId, name, number, view.bloc.opener);
            }
            onAddToExisting: function(number) { view.navigation.openAddToExistingContact(number, view.bloc.opener) }
            onEditContact: function(contactId, number) {
                view.navigation.openEditContactPage(String(contactId), number, view.bloc.opener);
            }
            onMessage: function(clientId, number) { view.navigation.openSms(clientId, number) }
            onVistrelInfo: function(clientId, number) {
                view.navigation.openVistrelInfo(clientId, number);
            }
        }
    }
}
