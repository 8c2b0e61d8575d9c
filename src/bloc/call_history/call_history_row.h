#pragma once

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tvy {

// One call of a history list as the pages opened from its row take it (the
// call's card, an AI voice agent call's page): the entry's values, the
// contact id undefined when the call has none.
struct CallHistoryRow {
    Q_GADGET
    QML_VALUE_TYPE(callHistoryRow)
    Q_PROPERTY(QString uniqueId MEMBER uniqueId)
    Q_PROPERTY(QString callerNumber MEMBER callerNumber)
    Q_PROPERTY(QString clientId MEMBER clientId)
    Q_PROPERTY(QString clientName MEMBER clientName)
    Q_PROPERTY(QVariant contactId MEMBER contactId)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(QString cardDate MEMBER cardDate)
    Q_PROPERTY(QString cardIcon MEMBER cardIcon)
    Q_PROPERTY(QString calldate MEMBER calldate)
    Q_PROPERTY(QString schemeName MEMBER schemeName)
public:
    QString uniqueId;
    QString callerNumber;
    QString clientId;
    QString clientName;
    QVariant contactId;
    QString status;
    QString name;
    QString number;
    QString cardDate;
    QString cardIcon;
    QString calldate;
    QString schemeName;

    bool operator==(const CallHistoryRow&) const = default;
};

} // namespace tvy
