import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Settings
import Telvoy.Ui

// How good the connection to the platform is while the screen is open: the
// grade, the link kinds, the ping endpoint's response time and the recent
// failures, with advice for a slow or unstable line. Nothing is stored.
SettingsPage {
    id: page
    objectName: "networkQualityPage"
    readonly property string routeName: "NetworkQualityTestScreen"
    required property SettingsScreens screens
    required property SettingsHost core
    readonly property NetworkQualityBloc bloc: screens.createNetworkQuality(page)
    readonly property bool absent: bloc.grade === NetworkQualityBloc.Absent
    readonly property color gradeColor: [Theme.qualityGood, Theme.qualitySlow, Theme.qualityUnstable,
                                         Theme.qualityAbsent][bloc.grade]

    title: qsTr("Connection quality")

    function linkLabel(text) {
        // The labels that read the same in every language stay as they are.
        return text.split(" · ").map(function(part) {
            switch (part) {
            case "Cellular": return qsTr("Cellular");
            case "Other": return qsTr("Other");
            case "Satellite": return qsTr("Satellite");
            case "No interface": return qsTr("No interface");
            }
            return part;
        }).join(" · ");
    }

    component Metric: ColumnLayout {
        property string label
        property string value
        property color valueColor
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingS
        Layout.bottomMargin: Sizes.spacingS
        spacing: Sizes.spacingXxs
        AppText { text: parent.label.toUpperCase(); size: Sizes.textSmall; weight: Font.DemiBold; font.letterSpacing: 0.6; color: Theme.textSecondary }
        AppText { objectName: parent.objectName + "Value"; text: parent.value; weight: Font.DemiBold; color: parent.valueColor; Layout.fillWidth: true; wrapMode: Text.Wrap }
    }
    component Divider: Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

    RowLayout {
        Layout.topMargin: Sizes.spacingS
        spacing: Sizes.spacingS
        Rectangle { width: 12; height: 12; radius: width / 2; color: page.gradeColor }
        AppText {
            objectName: "gradeName"
            weight: Font.DemiBold
            text: [qsTr("Good"), qsTr("Slow"), qsTr("Unstable"), qsTr("No connection")][page.bloc.grade]
        }
    }
    Divider { Layout.topMargin: Sizes.spacingS }
    Metric {
        objectName: "connectionType"
        label: qsTr("Connection type")
        value: page.linkLabel(page.bloc.connectionTypeLabel)
        valueColor: Theme.textSecondary
    }
    Divider {}
    Metric {
        objectName: "responseTime"
        label: qsTr("Response time")
        value: page.absent ? qsTr("No internet access")
               : page.bloc.lastResponseMs < 0 ? "—" : page.bloc.lastResponseMs + " " + qsTr("ms")
        valueColor: page.gradeColor
    }
    Divider {}
    Metric {
        objectName: "stability"
        label: qsTr("Connection stability")
        value: page.absent ? qsTr("No internet access")
               : page.bloc.unstable ? qsTr("Connection drops detected in the last 10 requests")
               : qsTr("No drops detected")
        valueColor: page.absent ? Theme.qualityAbsent : page.bloc.unstable ? Theme.qualityUnstable : Theme.qualityGood
    }
    Divider { visible: advice.visible }
    AppText {
        id: advice
        objectName: "advice"
        visible: page.bloc.grade === NetworkQualityBloc.Slow || page.bloc.grade === NetworkQualityBloc.Unstable
        Layout.fillWidth: true
        Layout.topMargin: Sizes.spacingS
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        text: page.bloc.grade === NetworkQualityBloc.Slow
              ? qsTr("Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.")
              : qsTr("Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.")
    }
}
