import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvoy.Ui

// "File size limits apply", with the channel's limits in a hint under
// "Learn more" for ten seconds.
Rectangle {
    id: label
    objectName: "sizeLimitsLabel"
    // The channel's title and its readable limits; no video line without
    // `videoLimit`.
    property string channelTitle
    property string imageLimit
    property string videoLimit
    property string otherLimit
    readonly property alias hintShown: hint.visible
    // The service's words are escaped: only our own markup is read.
    readonly property string hintText: {
        const line = (word, limit) => word + " - " + qsTr("up to") + " <b>" + UiText.escaped(limit) + "</b>";
        let text = qsTr("File limits for %1").arg(UiText.escaped(channelTitle)) + ":<br>" + line(qsTr("Images"), imageLimit) + "<br>";
        if (videoLimit.length > 0)
            text += line(qsTr("Video"), videoLimit) + "<br>";
        return text + line(qsTr("Other files"), otherLimit);
    }
    function showHint() { hint.open() }

    implicitHeight: row.implicitHeight + 24
    radius: Sizes.radiusS
    color: Theme.limitsNotice

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Sizes.spacingM
        spacing: Sizes.spacingS
        AppText {
            Layout.fillWidth: true
            text: qsTr("File size limits apply")
            size: Sizes.textBody
            color: Theme.limitsNoticeText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        AppText {
            id: learnMore
            objectName: "learnMore"
            Layout.maximumWidth: row.width / 2
            text: qsTr("Learn more")
            size: Sizes.textBody
            color: Theme.brandText
            font.underline: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            horizontalAlignment: Text.AlignRight
            TapHandler { onTapped: label.showHint() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }

            ToolTip {
                id: hint
                objectName: "sizeLimitsHint"
                timeout: 10000
                // Shown at once: it is read, not watched.
                enter: null
                exit: null
                y: -height - 10
                x: learnMore.width - width
                padding: Sizes.spacingS
                background: Rectangle { color: Theme.snackBarBackground; radius: Sizes.radiusS }
                contentItem: Text {
                    objectName: "sizeLimitsHintText"
                    text: label.hintText
                    textFormat: Text.StyledText // own-text: our bold around the escaped limits
                    font.family: Theme.fontFamily
                    font.pixelSize: Sizes.font(Sizes.textBody)
                    lineHeight: 1.7
                    color: Theme.onCall
                }
            }
        }
    }
}
