import QtQuick
import Telvoy.Ui

// The six labelled values of a visit summary in two columns: visits, term
// and referrer at the left; campaign, source and medium at the right.
TwoColumns {
    property var values: ({})
    // The keys are the titles, translated by the columns.
    leftEntries: ({ [QT_TRANSLATE_NOOP("TwoColumns", "Visits")]: values.visits || "0",
                    [QT_TRANSLATE_NOOP("TwoColumns", "Term")]: values.term || "",
                    [QT_TRANSLATE_NOOP("TwoColumns", "Referrer")]: values.referral || "" })
    rightEntries: ({ [QT_TRANSLATE_NOOP("TwoColumns", "Campaign")]: values.campaign || "",
                     [QT_TRANSLATE_NOOP("TwoColumns", "Source")]: values.source || "",
                     [QT_TRANSLATE_NOOP("TwoColumns", "Medium")]: values.medium || "" })
}
