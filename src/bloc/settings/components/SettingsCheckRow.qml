import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// A compact check-box row whose label uses the settings subtitle style. The
// box shows `value` (the controller's state) and reports a click with the
// new value through `changedTo`; it does not keep a value of its own.
CheckBox {
    id: row
    property bool value: false
    signal changedTo(bool value)

    checked: value
    padding: 0
    topPadding: Sizes.spacingXxs
    bottomPadding: Sizes.spacingXxs
    spacing: Sizes.spacingXs
    Layout.fillWidth: true
    contentItem: SettingsSubTitleText {
        text: row.text
        leftPadding: row.indicator.width + row.spacing
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        opacity: row.enabled ? 1 : 0.5
    }
    onToggled: {
        const next = checked;
        checked = Qt.binding(function() { return row.value; });
        row.changedTo(next);
    }
}
