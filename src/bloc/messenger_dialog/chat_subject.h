#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy {

// The dialog a chat page is opened for, as its opener knows it: the dialog
// list's summary of a listed dialog (the messenger chat, or the SMS chat
// when `isSms`), or what the SMS chat opener found for a phone (an empty
// `dialogId`: no open dialog yet, the chat starts one). The holder's id and
// name are empty while nobody holds the dialog; a read-only chat names the
// holder and the transfer sheet starts from them.
struct ChatSubject {
    Q_GADGET
    QML_VALUE_TYPE(chatSubject)
    Q_PROPERTY(QString dialogId MEMBER dialogId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool isSms MEMBER isSms)
    Q_PROPERTY(bool isClosed MEMBER isClosed)
    Q_PROPERTY(bool canSendMessages MEMBER canSendMessages)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString channel MEMBER channel)
    Q_PROPERTY(QString googleClientId MEMBER googleClientId)
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString fio MEMBER fio)
    Q_PROPERTY(QString assignedManagerId MEMBER assignedManagerId)
    Q_PROPERTY(QString assignedManagerName MEMBER assignedManagerName)
public:
    QString dialogId;
    QString name;
    bool isSms = false;
    bool isClosed = false;
    bool canSendMessages = false;
    QString phone;
    QString channel;
    QString googleClientId;
    QString userName;
    QString fio;
    QString assignedManagerId;
    QString assignedManagerName;

    bool operator==(const ChatSubject&) const = default;
};

} // namespace tvy
