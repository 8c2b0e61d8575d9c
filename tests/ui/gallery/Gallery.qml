import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvoy.Ui

// Every component of the design system on one page, in the theme in force.
Rectangle {
    id: page
    color: Theme.canvas
    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    implicitHeight: column.implicitHeight + 32
    readonly property real inner: width - 32

    component Section: ColumnLayout {
        property string title
        default property alias items: body.data
        Layout.fillWidth: true
        spacing: 8
        AppText {
            text: parent.title
            size: 13
            weight: Font.DemiBold
            spacing: 1.2
            color: Theme.primary
            Layout.topMargin: 12
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        ColumnLayout { id: body; Layout.fillWidth: true; spacing: 8 }
    }
    component Card: Rectangle {
        default property alias items: cardBody.data
        property real pad: 12
        Layout.fillWidth: true
        implicitHeight: cardBody.implicitHeight + 2 * pad
        radius: 8
        color: Theme.background
        border.width: 1
        border.color: Theme.border
        ColumnLayout {
            id: cardBody
            x: parent.pad; y: parent.pad
            width: parent.width - 2 * parent.pad
            spacing: 8
        }
    }
    component Caption: AppText { size: 11; color: Theme.textHint }
    component Swatch: ColumnLayout {
        property string slot
        spacing: 2
        Layout.preferredWidth: (page.inner - 24 - 4 * 6) / 5
        Rectangle {
            Layout.fillWidth: true
            height: 26
            radius: 4
            color: Theme[slot]
            border.width: 1
            border.color: Theme.border
        }
        AppText { text: slot; size: 9; color: Theme.textHint; elide: Text.ElideRight; Layout.fillWidth: true }
    }
    component IconCell: ColumnLayout {
        property string path
        property string caption
        property bool tinted: true
        spacing: 2
        Layout.preferredWidth: 44
        SvgIcon {
            Layout.alignment: Qt.AlignHCenter
            width: 24; height: 24
            path: parent.path
            ink: parent.tinted ? Theme.icon : "transparent"
        }
        AppText {
            text: parent.caption
            size: 9
            color: Theme.textHint
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 44
            elide: Text.ElideRight
        }
    }

    ColumnLayout {
        id: column
        x: 16; y: 16
        width: page.inner
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            AppText {
                Layout.fillWidth: true
                text: "Telvoy design system"
                size: 20
                weight: Font.Medium
                color: Theme.textSecondary
            }
            AppText {
                text: (Theme.isDark ? "Dark" : "Light") + " · " + Math.round(Sizes.displayWidth) + " px"
                size: 12
                color: Theme.textHint
            }
        }

        Section {
            title: "COLOURS"
            Card {
                GridLayout {
                    Layout.fillWidth: true
                    columns: 5
                    columnSpacing: 6
                    rowSpacing: 6
                    Repeater {
                        model: ["background", "chatInputFill", "controlBackground", "fieldBackground", "brandTint",
                                "sectionVisits", "sectionTerm", "sectionReferrer", "sectionCampaign", "sectionSource",
                                "sectionOther", "insightPanel", "logo", "dialKey", "chipBackground",
                                "hover", "icon", "textPrimary", "textSecondary", "textHint",
                                "error", "panelShade", "callerCardShade", "border", "textStrong",
                                "topMenuIcon", "cardShadow", "navigationIcon", "phoneButtonCircle", "hangUpIcon",
                                "tabLabel", "callConnecting", "callInProgress", "callEnded", "avatarBackground",
                                "contactAvatarBackground", "callBarText"]
                        Swatch { slot: modelData }
                    }
                }
                Caption { text: "Brand gradient" }
                TvyLinearGradient { Layout.fillWidth: true; height: 40 }
                Caption { text: "Surface gradient" }
                LinearSurfaceGradient { Layout.fillWidth: true; height: 24; surfaceColor: Theme.primary }
            }
        }

        Section {
            title: "TYPOGRAPHY"
            Card {
                AppText { text: "Display 20"; size: 20 }
                AppText { text: "Headline 18"; size: 18 }
                AppText { text: "Title medium 16"; size: 16 }
                AppText { text: "Title small 14 / 600"; size: 14; weight: Font.DemiBold }
                AppText { text: "Body medium 14"; size: 14 }
                AppText { text: "Body small 12"; size: 12 }
                AppText { text: "Label small 10"; size: 10 }
                SettingsTitleText { text: "Settings title" }
                SettingsSubTitleText { text: "Settings subtitle and options" }
                TabsIndicatorText { text: "TAB LABEL"; color: Theme.primary }
                Caption { text: "Text scale at this width: " + Sizes.textScale.toFixed(3) + " (16 drawn at " + Sizes.font(16).toFixed(1) + ")" }
            }
        }

        Section {
            title: "ICONS"
            Card {
                Caption { text: "Flags (unknown code shows \"na\")" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: ["de", "fr", "gb", "us", "ua", "pl", "it", "es", "jp", "br", "ch", "se", "kz", "tr", "in", "cn", "ca"]
                        FlagIcon { code: modelData }
                    }
                }
                Caption { text: "Devices, systems, browsers" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4
                    IconCell { path: AppIcons.device("desktop"); caption: "desktop" }
                    IconCell { path: AppIcons.device("mobile"); caption: "mobile" }
                    IconCell { path: AppIcons.device("tablet"); caption: "tablet" }
                    IconCell { path: AppIcons.os("Windows"); caption: "windows" }
                    IconCell { path: AppIcons.os("Mac OS"); caption: "mac" }
                    IconCell { path: AppIcons.os("Android"); caption: "android" }
                    IconCell { path: AppIcons.os("iOS"); caption: "ios" }
                    IconCell { path: AppIcons.os("Linux"); caption: "linux" }
                    IconCell { path: AppIcons.browser("Chrome"); caption: "chrome" }
                    IconCell { path: AppIcons.browser("Opera"); caption: "opera" }
                    IconCell { path: AppIcons.browser("Safari"); caption: "safari" }
                    IconCell { path: AppIcons.browser("Edge"); caption: "edge" }
                    IconCell { path: AppIcons.browser("IE"); caption: "ie" }
                    IconCell { path: AppIcons.os("BeOS"); caption: "na" }
                }
                Caption { text: "Call statuses" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: ["answered", "busy", "calling", "client_no_answer", "failed", "failed_forbidden_destination",
                                "in_progress", "incoming", "internal", "no_answer", "no_extension", "no_forward",
                                "outgoing", "proper", "repeated", "voicemail", "unknown"]
                        IconCell { path: AppIcons.callStatus(modelData); caption: modelData }
                    }
                }
                Caption { text: "Channels and menu icons" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: ["facebookmessenger", "viber", "telegram", "whatsapp", "sms", "other"]
                        IconCell { path: AppIcons.messenger(modelData); caption: modelData }
                    }
                    Repeater {
                        model: ["add_contact", "add_to_contact", "send_message", "vistrel_info", "copy", "edit", "call",
                                "transfer_call", "transfer_dialog", "delete", "contact_information"]
                        IconCell { path: AppIcons.popupMenuIcon(modelData); caption: modelData }
                    }
                }
                Caption { text: "Material glyphs" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: ["call", "call_end", "dialpad", "mic_off", "person_add", "add_call", "assignment", "search",
                                "lock", "visibility", "bug_report", "check_circle_outline", "info_outline", "more_vert"]
                        MaterialIcon { name: modelData; size: 22; color: Theme.icon; visible: text.length > 0 }
                    }
                }
            }
        }

        Section {
            title: "BUTTONS"
            Card {
                Flow {
                    Layout.fillWidth: true
                    spacing: 0
                    PrimaryButton { text: "Reload"; pressAction: function() {} }
                    SecondaryButton { text: "Lead"; minimumWidth: 80; fontSize: 14; pressAction: function() {} }
                    CancelButton { text: "No"; pressAction: function() {} }
                    WarningButton { text: "Warning"; pressAction: function() {} }
                    PrimaryButton { text: "Disabled" }
                    PrimaryDelayButton { text: "Allow"; pressAction: function() {} }
                    PrimaryButtonWithoutBg { text: "Send"; pressAction: function() {} }
                    PrimaryButtonWithoutBg { text: "Send"; isEnabled: false }
                    CancelButtonWithoutBg { text: "Cancel"; pressAction: function() {} }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    CapsuleButton { label: "Clear cache"; pressAction: function() {} }
                    CapsuleButtonOutlined { label: "Call"; leading: AppIcons.popupMenuIcon("call"); pressAction: function() {} }
                    CapsuleButtonOutlined { label: "Cancel"; labelSize: 16; contentHorizontalPadding: 6; contentVerticalPadding: 9; pressAction: function() {} }
                    CircleIconButton {
                        tooltip: "Settings"
                        backgroundColor: Theme.primary
                        MaterialIcon { anchors.centerIn: parent; name: "settings"; size: 22; color: "white" }
                    }
                }
                HyperlinkButton { text: "https://example.com/support/articles/very-long-address-that-gets-cut"; url: "https://example.com/support"; Layout.fillWidth: true }
            }
        }

        Section {
            title: "PHONE BUTTONS"
            Card {
                color: Theme.callInProgress
                border.width: 0
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    PickUpPhone { pressAction: function() {} }
                    PutDownPhone { pressAction: function() {} }
                    AutoAnswerPhoneButton { progress: 0.35; PickUpPhone { pressAction: function() {} } }
                    AutoAnswerPhoneButton { progress: 1; PickUpPhone { pressAction: function() {} } }
                    PowerDialerPlay { pressAction: function() {} }
                    PowerDialerNext { pressAction: function() {} }
                    PowerDialerPause { pressAction: function() {} }
                }
            }
            Card {
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    CreateContactButton { pressAction: function() {} }
                    NewCallButton { pressAction: function() {} }
                    DialpadButton { pressAction: function() {} }
                    CallCategoryButton { pressAction: function() {} }
                    DialpadButton { size: 24; circleColor: "transparent"; iconSize: 20; pressAction: function() {} }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 16
                    PickUpPhoneBig { pressAction: function() {} }
                    PutDownPhoneBig { pressAction: function() {} }
                    AutoAnswerPhoneButton { progress: 0.6; PickUpPhoneBig { pressAction: function() {} } }
                }
            }
        }

        Section {
            title: "STATUS ICONS AND AVATARS"
            Card {
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    StatusIcon { kind: "dot" }
                    StatusIcon { kind: "dot"; isOnline: false }
                    StatusIcon { kind: "dot"; isAutoAnswerEnabled: true }
                    StatusIcon { kind: "dot"; customColor: Theme.grey; isAvatar: false }
                    StatusIcon { kind: "speaking" }
                    StatusIcon { kind: "dnd"; isAvatar: true }
                    StatusIcon { kind: "dnd"; isAvatar: false }
                    StatusIcon { kind: "dndAllDay"; isAvatar: false }
                    StatusIcon { kind: "dndOneHour"; isAvatar: false }
                    StatusIcon { kind: "dndOneHour"; isAvatar: true }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [StatusDataType.Online, StatusDataType.Offline, StatusDataType.Speaking, StatusDataType.DoNotDisturb, StatusDataType.Uncertain]
                        EmployeeStatusIcon { status: modelData }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 14
                    Avatar { name: "john ronald smith"; size: 40; statusColor: Theme.primary }
                    Avatar { name: "Anna Berg"; size: 48; phoneBadge: true }
                    Avatar { name: "Sales"; size: 40; backgroundColor: Theme.orange }
                    Avatar { name: "abc"; size: 36 }
                    Avatar { name: "Photo"; size: 48; photoUrl: "image://svg/assets/images/mascot/Mascot9.svg"; statusColor: Theme.red }
                    UserPhotoAvatar { size: 36; fallback: DummyIcon {} }
                    Avatar { name: "Client Page"; size: 100; backgroundColor: Theme.contactAvatarBackground; statusColor: Theme.red }
                    CircledBadge {
                        size: 100
                        MaterialIcon { anchors.centerIn: parent; name: "lock"; size: 30; color: Theme.primary }
                    }
                }
            }
        }

        Section {
            title: "MENU TILES AND LISTS"
            Card {
                pad: 0
                // The contact book's accordion rows, the second one open.
                Repeater {
                    model: 3
                    delegate: SliverExpandableTile {
                        required property int index
                        readonly property int row: index
                        Layout.fillWidth: true
                        isExpanded: row === 1
                        leading: Avatar { name: ["Olga Petrova", "Mark Twain", "Sales desk"][row]; size: 40 }
                        title: AppText { text: ["Olga Petrova", "+49 30 1234 5678", "Sales desk"][row]; size: 16; elide: Text.ElideRight }
                        subtitle: Row {
                            spacing: 6
                            SvgIcon { width: 20; height: 14; path: AppIcons.flagByPhone("+49 30 1234567"); anchors.verticalCenter: parent.verticalCenter }
                            AppText { text: "Incoming · 2 min"; size: 12; color: Theme.textHint }
                        }
                        trailing: TileActionButton { number: "+49 30 1234 5678" }
                        children_: MenuTile {
                            hasDetails: true
                            clientId: row === 1 ? "c-1" : ""
                            contactId: row === 1 ? null : 7
                            phoneNumber: "+49301234567"
                        }
                    }
                }
                ListSeparator { Layout.fillWidth: true }
                Item {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    implicitHeight: tiles.implicitHeight
                    MenuTile {
                        id: tiles
                        width: parent.width
                        crmIntegrationExists: true
                        clientId: "c-2"
                        phoneNumber: "+380441234567"
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 8
                    TileCallButton { number: "+1 212 555 0100" }
                    TileCallButton { number: "john"; isDisabled: true }
                    TileAddButton { number: "+1 212 555 0100" }
                    TileTransferButton { number: "101"; isEnabled: true }
                    TileTransferButton { number: "102"; isEnabled: false }
                    TileTransferDialogButton { dialogId: "d"; targetKetuId: "k"; name: "Olga" }
                    Item { width: 40; height: 40; SmsNumber { anchors.centerIn: parent; pressAction: function() {} } }
                    Item { width: 40; height: 40; CloseDialogButton { anchors.centerIn: parent; pressAction: function() {} } }
                }
            }
        }

        Section {
            title: "FORM FIELDS"
            Card {
                LoginField { Layout.fillWidth: true; hint: "SIP account name / Email"; label: "Username"; maxLength: 120 }
                PasswordField { Layout.fillWidth: true; hint: "Password"; label: "Password"; maxLength: 120; text: "secret" }
                STUNServerField { Layout.fillWidth: true; label: "STUN server"; hint: "stun:stun.example.com:3478"; maxLength: 253; initialValue: "stun:stun.example.com:3478" }
                RegistrationServerField { Layout.fillWidth: true; label: "Registration server"; hint: "sip.example.com"; maxLength: 253; errorText: "Invalid address" }
                ContactPageField { Layout.fillWidth: true; label: "Full name"; iconName: "person"; hint: "Name"; text: "Olga Petrova" }
                ContactPageField { Layout.fillWidth: true; label: "Phone"; iconName: "phone"; hint: "+1 ..." }
                Search { Layout.fillWidth: true; showClear: true }
            }
        }

        Section {
            title: "MESSAGE BARS AND NOTIFICATIONS"
            Card {
                pad: 0
                clip: true
                TopNotification { Layout.fillWidth: true; text: "No connection to the PBX. Calls are not available."; iconName: "cloud_off"; backgroundColor: Theme.red }
                TopNotification { Layout.fillWidth: true; text: "Notifications are off"; iconName: "notifications_off"; backgroundColor: Theme.orange }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: info.height
                    SnackBarInfo { id: info; message: "Number copied to clipboard"; autoHide: false }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: alertBar.height
                    SnackBarAlert { id: alertBar; message: "You have reached maximum active calls"; autoHide: false }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: alert2.height
                    SnackBarAlert {
                        id: alert2
                        message: "Your SIP account is used on another device. Contact "
                        link: "https://example.com/support"; linkText: "support."
                        autoHide: false; showCloseIcon: true
                        action: ({ label: "Retry", color: "#FFFFFFFF", callback: null })
                    }
                }
            }
            Item {
                id: dialogStage
                Layout.fillWidth: true
                implicitHeight: 360
                PopupDialog {
                    parent: dialogStage
                    anchors.centerIn: dialogStage
                    visible: true
                    modal: false
                    dim: false
                    closePolicy: Popup.NoAutoClose
                    picture: Component { SvgIcon { width: 120; height: 120; path: "assets/images/settings/settings_gears.svg" } }
                    message: "Temporary data will be deleted. This will not affect your personal files or settings"
                    buttonText: "Clear cache"
                    buttonAction: function() {}
                }
            }
        }

        Section {
            title: "PAGES AND PLACEHOLDERS"
            Card {
                pad: 1
                clip: true
                SimplePage {
                    Layout.fillWidth: true
                    implicitHeight: 150
                    title: "Settings"
                    backAction: function() {}
                    AppText { anchors.centerIn: parent; text: "Page body"; size: 16 }
                }
            }
            Card { ErrorPage { Layout.fillWidth: true; reloadAction: function() {} } }
            Card { EmptyPage { Layout.fillWidth: true; text: "No calls yet"; interactive: false } }
            Card { NoDataView { Layout.fillWidth: true; text: "No information about this visitor" } }
            Card {
                RowLayout {
                    Layout.fillWidth: true
                    LoadingView {}
                    AppText { text: "Loading…"; size: 14; color: Theme.textHint }
                }
            }
            Card {
                TwoColumns {
                    Layout.fillWidth: true
                    leftEntries: ({ "Visits": "12", "Referrer": "example.org", "Source": "ads" })
                    rightEntries: ({ "Term": "softphone", "Campaign": "winter", "Device": "desktop" })
                }
            }
            Card {
                pad: 0
                RocketBadge { Layout.alignment: Qt.AlignHCenter; Layout.margins: 8 }
                PrivacyPolicy { Layout.fillWidth: true; supportEmail: "help@example.com"; termsOfUseUrl: "https://example.com/terms"; privacyPolicyUrl: "https://example.com/privacy" }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 64
                    DebugModeWrapper {
                        anchors.fill: parent
                        debugLevel: DebugLevel.Admin
                        AppText { anchors.centerIn: parent; text: "Route with debug aids"; size: 12; color: Theme.textHint }
                    }
                }
            }
        }
    }
}
