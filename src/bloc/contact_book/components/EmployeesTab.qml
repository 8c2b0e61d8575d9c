import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.ContactBook
import Telvoy.Ui

// The staff: the filter row (search, "Online", departments) above the list,
// or the empty page when nobody is there and no filter is in force.
Item {
    id: tab
    property Item view // the ContactBookView that holds this
    readonly property ContactBookBloc bloc: view.bloc
    readonly property bool filtered: bloc.onlyOnline || bloc.onlyDepartments.length > 0 || bloc.search.length > 0

    ErrorPage {
        anchors.fill: parent
        visible: tab.bloc.employeesError.length > 0
        reloadAction: function() { tab.bloc.load(false) }
    }
    EmptyPage {
        objectName: "employeesEmpty"
        anchors.fill: parent
        visible: !tab.bloc.employeesError && tab.bloc.employees.count === 0 && !tab.filtered
        text: qsTr("This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.")
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        visible: !tab.bloc.employeesError && (tab.bloc.employees.count > 0 || tab.filtered)
        spacing: Sizes.spacingS
        RowLayout {
            Layout.fillWidth: true
            spacing: Sizes.spacingS
            ContactSearchField {
                objectName: "employeesSearch"
                Layout.preferredWidth: tab.width * 0.58
                text: tab.view.searchText
                onTextChanged: tab.view.searchText = text
                send: tab.view.sendSearch
                afterChange: tab.view.refreshSheet
            }
            AppText { text: qsTr("Online"); size: Sizes.textBody; weight: Font.DemiBold }
            CheckBox {
                objectName: "onlineFilter"
                checked: tab.bloc.onlyOnline
                onToggled: tab.bloc.setOnlyOnline(checked)
            }
            ToolButton {
                objectName: "departmentFilterButton"
                property alias menu: departmentMenu
                contentItem: MaterialIcon { name: "filter_list"; size: 24; color: Theme.grey }
                onClicked: departmentMenu.open()
                Menu {
                    id: departmentMenu
                    objectName: "departmentFilterMenu"
                    background: Rectangle { implicitWidth: 240; color: Theme.dialogBackground; radius: Sizes.radiusS; border.color: Theme.divider }
                    Repeater {
                        model: tab.bloc.departmentFilterItems.concat([{ "id": "none", "name": qsTr("No department") }])
                        MenuItem {
                            required property var modelData
                            objectName: "departmentFilter_" + modelData.id
                            text: modelData.name
                            // Ticking a box keeps the menu open; the label closes it.
                            contentItem: RowLayout {
                                AppText { Layout.fillWidth: true; text: modelData.name; size: Sizes.textBody }
                                CheckBox {
                                    objectName: "departmentCheck_" + modelData.id
                                    checked: tab.bloc.onlyDepartments.indexOf(modelData.id) >= 0
                                    onToggled: {
                                        if (typeof tab.view.refreshSheet === "function")
                                            tab.view.refreshSheet();
                                        if (checked)
                                            tab.bloc.addDepartmentFilter(modelData.id);
                                        else
                                            tab.bloc.removeDepartmentFilter(modelData.id);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        ListView {
            id: list
            objectName: "employeesList"
            // Rows scrolled out are used again for the rows scrolled in (their
            // state is all bindings): a long list makes no delegates while it scrolls.
            reuseItems: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tab.bloc.employees
            ScrollBar.vertical: ScrollBar {}
            delegate: EmployeeRow { view: tab.view }
            section.property: ""
            spacing: Sizes.spacingXxs
        }
    }
}
