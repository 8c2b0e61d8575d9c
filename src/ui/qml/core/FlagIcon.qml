import QtQuick
import Telvoy.Ui

// A country's flag 20 × 14, stretched to fill, by its two-letter code or by a
// phone number; anything unknown shows the fallback picture.
SvgIcon {
    property string code
    property string phone
    path: phone.length ? AppIcons.flagByPhone(phone) : AppIcons.flag(code)
    width: 20
    height: 14
    fillMode: Image.Stretch
}
