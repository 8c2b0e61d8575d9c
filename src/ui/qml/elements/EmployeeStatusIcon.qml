import QtQuick
import Telvoy.Ui

// The badge of a colleague's presence (StatusDataType); callers pass Offline when
// a colleague has no presence data.
StatusIcon {
    property int status: StatusDataType.Offline
    look: Badges.employee(status)
}
