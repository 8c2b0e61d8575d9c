import QtQuick
import Telvoy.Ui

// The six labelled values of a visit summary in two columns: visits, term
// and referrer at the left; campaign, source and medium at the right.
TwoColumns {
    property var values: ({})
    leftEntries: ({ "Visits": values.visits || "0", "Term": values.term || "", "Referrer": values.referral || "" })
    rightEntries: ({ "Campaign": values.campaign || "", "Source": values.source || "", "Medium": values.medium || "" })
}
