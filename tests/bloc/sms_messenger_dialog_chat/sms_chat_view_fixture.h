#pragma once

// The SMS chat's world for the views' tests: QML makes an SmsChatViewFixture,
// starts a scene and opens chats; each chat is a real controller over the
// in-process fake platform (see sms_chat_fixture.h).

#include "ui/navigation/main_navigation.h"
#include "bloc/sms_messenger_dialog_chat/sms_messenger_dialog_chat_bloc.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tvy::test {

struct SmsChatFixture;

class SmsChatViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The main window's navigation the chat pages ask.
    Q_PROPERTY(tvy::ui::MainNavigation* navigation READ navigation CONSTANT)

public:
    explicit SmsChatViewFixture(QObject* parent = nullptr);
    ~SmsChatViewFixture() override;

    // A new world: {"integrations": false} (no SMS integration), {"numbers":
    // n} (the first n project numbers), {"history": n} (generated messages),
    // {"failSend": server text}, {"archived": true} (the dialog is closed),
    // {"draft": text}, {"client": name} (the mini-CRM client 77 of the phone).
    Q_INVOKABLE void start(const QVariantMap& world);
    // A chat of the phone ("" for the one with no dialog), loading at once.
    Q_INVOKABLE tvy::SMSMessengerDialogChatBloc* open(const QString& phone, const QString& dialogId, bool canSend,
                                                     bool closed);
    Q_INVOKABLE QString phoneWithDialog() const;
    Q_INVOKABLE QString phoneWithoutDialog() const;
    Q_INVOKABLE int calls(const QString& method) const;
    Q_INVOKABLE void setCallCount(int count);
    Q_INVOKABLE int dialled() const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;
    ui::MainNavigation* navigation() { return &navigation_; }

private:
    ui::MainNavigation navigation_;
    std::unique_ptr<SmsChatFixture> fixture_;
    std::vector<std::unique_ptr<SMSMessengerDialogChatBloc>> chats_;
};

} // namespace tvy::test
