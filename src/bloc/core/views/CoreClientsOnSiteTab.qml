import QtQuick
import Telvoy.ClientsOnSite

// The Clients on site tab of the main page, made at its first opening (see
// the tab loaders of CorePage).
ClientsOnSiteView {
    id: tab
    objectName: "clientsOnSiteContent"
}
