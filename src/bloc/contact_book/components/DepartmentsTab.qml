import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// The departments: the search above the list, or the empty page.
Item {
    id: tab
    property Item view // the ContactBookView that holds this
    readonly property ContactBookBloc bloc: view.bloc

    ErrorPage {
        anchors.fill: parent
        visible: tab.bloc.departmentsError.length > 0
        reloadAction: function() { tab.bloc.load(false) }
    }
    EmptyPage {
        objectName: "departmentsEmpty"
        anchors.fill: parent
        visible: !tab.bloc.departmentsError && tab.bloc.departments.count === 0 && tab.bloc.search.length === 0
        text: qsTr("This list of departments is empty. Add the department to your Kelvora project or contact the administrator.")
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        visible: !tab.bloc.departmentsError && (tab.bloc.departments.count > 0 || tab.bloc.search.length > 0)
        spacing: Sizes.spacingS
        ContactSearchField {
            objectName: "departmentsSearch"
            Layout.fillWidth: true
            text: tab.view.searchText
            onTextChanged: tab.view.searchText = text
            send: tab.view.sendSearch
            afterChange: tab.view.refreshSheet
        }
        ListView {
            objectName: "departmentsList"
            // Rows scrolled out are used again for the rows scrolled in (their
            // state is all bindings): a long list makes no delegates while it scrolls.
            reuseItems: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tab.bloc.departments
            ScrollBar.vertical: ScrollBar {}
            delegate: DepartmentRow { view: tab.view }
            spacing: Sizes.spacingXxs
        }
    }
}
