import QtQuick
import Telvoy.Ui

// The CRM records of a caller or client, one chip each in the given order
// (lead, deal, contact), centred; nothing for none. Shared by the client
// page, the call card and the messenger's dialog panel.
Row {
    id: chips
    // [{"kind", "link"}]
    property var entities: []
    property real lineHeight: 0

    spacing: Sizes.spacingS
    visible: entities.length > 0
    Repeater {
        model: chips.entities
        CrmEntityChip {
            required property var modelData
            entity: modelData
            lineHeight: chips.lineHeight
        }
    }
}
