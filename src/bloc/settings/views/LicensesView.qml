import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// The open-source packages the application is built with, one card each in
// the table's order; a card opens the package's licence text.
SimplePage {
    id: page
    objectName: "licensesPage"
    readonly property string routeName: "LicensesView"
    required property SettingsScreens screens
    title: QT_TRANSLATE_NOOP("SimplePage", "Licenses")

    ListView {
        id: list
        objectName: "licensesList"
        anchors.fill: parent
        anchors.margins: Sizes.spacingS
        spacing: Sizes.spacingS
        clip: true
        model: page.screens.licences()
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: card
            required property var modelData
            required property int index
            objectName: "licenceCard" + index
            width: ListView.view.width
            background: Rectangle { color: Theme.card; radius: Sizes.radiusM; border.color: Theme.border }
            contentItem: ColumnLayout {
                spacing: Sizes.spacingXxs
                AppText { text: card.modelData.title; size: Sizes.textSubtitle; weight: Font.DemiBold }
                AppText {
                    Layout.fillWidth: true
                    text: card.modelData.description
                    size: Sizes.textBody
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            onClicked: page.StackView.view.push(detail, { title: card.modelData.title, text: card.modelData.text })
        }
    }
    Component { id: detail; LicenceDetailPage {} }
}
