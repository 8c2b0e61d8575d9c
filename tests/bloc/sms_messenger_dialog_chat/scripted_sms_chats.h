#pragma once

// The main window's SMS chats as the opener's tests script them: every
// lookup is numbered and its phone recorded, its answer is the test's own
// (it emits the signals itself), every chat page's arguments are recorded
// and its controller comes from the fixture (`world`).

#include "bloc/sms_messenger_dialog_chat/sms_chat_opener.h"
#include "support/gadget_from_map.h"
#include "sms_chat_view_fixture.h"

#include <QPointer>
#include <QVariantList>

namespace tvy::test {

class ScriptedSmsChats : public SmsChatOpener {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::test::SmsChatViewFixture* world MEMBER fixture_ NOTIFY recorded)
    // The phones looked up, and the arguments of the pages made, in order.
    Q_PROPERTY(QVariantList retried MEMBER retried_ NOTIFY recorded)
    Q_PROPERTY(QVariantList created MEMBER created_ NOTIFY recorded)

public:
    using SmsChatOpener::SmsChatOpener;

    int openSmsMessengerDialog(const QString&, const QString& phone) override
    {
        retried_.append(phone);
        Q_EMIT recorded();
        const int request = next_++;
        Q_EMIT lookupStarted(request);
        return request;
    }
    tvy::SMSMessengerDialogChatBloc* create(const tvy::ChatSubject& dialog) override
    {
        created_.append(QVariant::fromValue(dialog));
        Q_EMIT recorded();
        return fixture_ ? fixture_->open(fixture_->phoneWithDialog(), dialog.dialogId, true, false) : nullptr;
    }
    void release(tvy::SMSMessengerDialogChatBloc*) override {}
    tvy::ChatSubject argsForRow(const QVariantMap& row, const QString& googleClientId,
                                const QString& phone) const override
    {
        return gadgetFromMap<tvy::ChatSubject>({{"phone", phone},
                                                {"dialogId", row.value("dialogId")},
                                                {"googleClientId", googleClientId},
                                                {"canSendMessages", true}});
    }
    // A chat's dialog as the test writes it, for the answers it emits.
    Q_INVOKABLE tvy::ChatSubject dialog(const QVariantMap& fields) const
    {
        return gadgetFromMap<tvy::ChatSubject>(fields);
    }

Q_SIGNALS:
    void recorded();

private:
    QPointer<SmsChatViewFixture> fixture_;
    QVariantList retried_;
    QVariantList created_;
    int next_ = 1;
};

} // namespace tvy::test
