import QtQuick
import Telvoy.Ui

// The consent paragraph of the sign-in screens with its three links.
AppText {
    id: root
    property string termsOfUseUrl
    property string privacyPolicyUrl
    property string supportEmail

    function escapeHtml(s) { return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"); }
    function anchor(href, label) {
        return "<a href=\"" + href + "\">" + escapeHtml(label) + "</a>";
    }

    padding: Sizes.spacingS
    size: Sizes.textCaption
    color: Theme.textPrimary
    linkColor: Theme.primary
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.StyledText // own-text: our links around our escaped, translated words
    text: escapeHtml(qsTr("By continuing, you accept the")) + " "
          + anchor("terms", qsTr("Terms of Offer")) + " "
          + escapeHtml(qsTr("and")) + " "
          + anchor("policy", qsTr("Privacy Policy")) + ". "
          + escapeHtml(qsTr("You can request data deletion via email at")) + " "
          + anchor("mail", supportEmail)
    onLinkActivated: function(which) {
        var url = which === "terms" ? termsOfUseUrl : which === "policy" ? privacyPolicyUrl : "mailto:" + supportEmail;
        if (!LinkOpener.open(url))
            SnackBars.alert(root, qsTr("Could not launch ") + url);
    }
    HoverHandler {
        cursorShape: root.hoveredLink.length ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
