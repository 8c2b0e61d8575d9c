#pragma once

// Makes the controller of each dialog chat the messenger page opens, over the
// main window's repositories, and closes it with its page.

#include "bloc/messenger_dialog/chat_subject.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/messenger_dialog/messenger_dialog_chat_bloc.h")

namespace tvy {

class ChatMediaSource;
class ChatMessageSender;
class EventsListenerRegistrar;
class MediaRepository;
class MessengerAPIRepository;
class MessengerDialogChatBloc;
struct MessengerDialog;
class UserRepository;
class VisitorInsightLookup;
class VistrelInfoRepository;

class MessengerDialogScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
public:
    struct Deps {
        UserRepository& users;
        MessengerAPIRepository& messenger;
        ChatMediaSource& media;
        ChatMessageSender& sender;
        EventsListenerRegistrar& events;
        VisitorInsightLookup& visitorInsight;
        // The CRM integration's lookups of the client (none: mini-CRM only).
        VistrelInfoRepository* crm = nullptr;
    };
    explicit MessengerDialogScreens(Deps deps, QObject* parent = nullptr);
    ~MessengerDialogScreens() override;

    // What a chat page is opened with for a dialog of the list.
    static ChatSubject chatArgs(const MessengerDialog& dialog, bool canSendMessages);

    // A started controller for the dialog the list handed over (chatArgs),
    // closed and freed once `page` is destroyed.
    Q_INVOKABLE tvy::MessengerDialogChatBloc* create(QObject* page, const tvy::ChatSubject& dialog);

private:
    Deps deps_;
};

} // namespace tvy
