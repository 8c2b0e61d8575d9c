import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.MessengerDialog
import Telvoy.Ui

// The answer templates over the chat: half the page high, their texts in
// the chosen language ("all" at first), a tap hands the whole text back.
// `finished` carries the chosen text, or "" when the sheet closed without
// one.
Popup {
    id: sheet
    objectName: "templatesSheet"
    // The chat's controller (MessengerDialogChatBloc).
    required property MessengerDialogChatBloc chatBloc
    property string language: "all"
    property string chosenText: ""
    signal finished(string text)

    readonly property bool loading: chatBloc !== null && chatBloc.composer.isLoadingTemplates
    readonly property var allTemplates: chatBloc ? chatBloc.composer.templates : []
    readonly property var languages: chatBloc ? chatBloc.composer.templateLanguages : []
    // The templates with their texts for the language; one without any is
    // left out.
    readonly property var shown: {
        const out = [];
        for (const t of allTemplates) {
            const texts = t.texts.filter(x => sheet.language === "all" || x.language === sheet.language);
            if (texts.length > 0)
                out.push({ name: t.name, texts: texts.map(x => x.text) });
        }
        return out;
    }

    // One entry of the language menu: a check mark on the chosen one.
    component LanguageItem: MenuItem {
        id: entry
        property string value
        implicitHeight: 48
        contentItem: Row {
            spacing: Sizes.spacingS
            MaterialIcon {
                name: "check"
                size: 16
                opacity: sheet.language === entry.value ? 1 : 0
                color: Theme.icon
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText { text: entry.text; size: Sizes.textBody; anchors.verticalCenter: parent.verticalCenter }
        }
        onTriggered: sheet.language = value || "all"
    }

    function choose(text) {
        chosenText = text;
        close();
    }

    onAboutToShow: {
        language = "all";
        chosenText = "";
    }
    onClosed: finished(chosenText)

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width : 360
    height: parent ? parent.height / 2 : 320
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.parent ? sheet.parent.height - sheet.height : 0; duration: 200; easing.type: Easing.OutCubic }
    }
    background: Rectangle {
        color: Theme.background
        radius: Sizes.radiusL
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 10; color: Theme.background }
    }

    contentItem: ColumnLayout {
        spacing: 0

        // Close, the title, the language menu.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            Layout.topMargin: Sizes.spacingS
            Layout.bottomMargin: Sizes.spacingS
            AbstractButton {
                objectName: "templatesClose"
                anchors { left: parent.left; leftMargin: Sizes.spacingM; verticalCenter: parent.verticalCenter }
                implicitWidth: closeText.implicitWidth
                implicitHeight: 40
                contentItem: AppText { id: closeText; text: qsTr("Close"); size: Sizes.textSubtitle; color: Theme.brandText; verticalAlignment: Text.AlignVCenter }
                background: null
                onClicked: sheet.close()
            }
            AppText {
                anchors.centerIn: parent
                text: qsTr("Response templates")
                size: Sizes.textSubtitle
                weight: Font.DemiBold
            }
            ToolButton {
                id: globe
                objectName: "templatesLanguageButton"
                visible: sheet.languages.length > 0
                anchors { right: parent.right; rightMargin: Sizes.spacingM; verticalCenter: parent.verticalCenter }
                contentItem: MaterialIcon { name: "language"; size: 22; color: Theme.textSecondary }
                onClicked: languageMenu.popup(globe, 0, globe.height)
                Menu {
                    id: languageMenu
                    objectName: "templatesLanguageMenu"
                    LanguageItem { objectName: "templatesLanguage_all"; value: "all"; text: qsTr("All") }
                    MenuSeparator {}
                    Repeater {
                        model: sheet.languages
                        LanguageItem {
                            required property string modelData
                            objectName: "templatesLanguage_" + modelData
                            value: modelData
                            text: modelData
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "templatesLoading"
                anchors.centerIn: parent
                running: sheet.loading
                visible: sheet.loading
            }

            Column {
                objectName: "templatesEmpty"
                anchors.centerIn: parent
                width: parent.width - 80
                spacing: Sizes.spacingL
                visible: !sheet.loading && sheet.allTemplates.length === 0
                SvgIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    path: "assets/images/chat/templates_empty.svg"
                    width: 50
                    height: 50
                }
                AppText {
                    width: parent.width
                    text: qsTr("Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section")
                    size: Sizes.textSubtitle
                    color: Theme.textPrimary
                    opacity: 0.5
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            ListView {
                objectName: "templatesList"
                anchors.fill: parent
                anchors.leftMargin: Sizes.spacingL
                anchors.rightMargin: Sizes.spacingL
                topMargin: Sizes.spacingS
                bottomMargin: Sizes.spacingS
                clip: true
                visible: !sheet.loading && sheet.allTemplates.length > 0
                model: visible ? sheet.shown : []
                delegate: Column {
                    id: template
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    topPadding: Sizes.spacingS
                    bottomPadding: Sizes.spacingS
                    AppText {
                        visible: template.modelData.name.length > 0
                        width: parent.width
                        bottomPadding: Sizes.spacingS
                        text: template.modelData.name
                        size: Sizes.textBody
                        weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: template.modelData.texts
                        ItemDelegate {
                            required property string modelData
                            required property int index
                            objectName: "templateText_" + template.index + "_" + index
                            width: template.width
                            topPadding: Sizes.spacingXs
                            bottomPadding: Sizes.spacingXs
                            leftPadding: Sizes.spacingXs
                            rightPadding: Sizes.spacingXs
                            background: Rectangle { radius: Sizes.radiusM; color: parent.hovered ? Theme.hover : Theme.background }
                            contentItem: AppText {
                                text: modelData
                                size: Sizes.textCaption
                                color: Theme.textSecondary
                                opacity: 0.8
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                            onClicked: sheet.choose(modelData)
                        }
                    }
                }
            }
        }
    }
}
