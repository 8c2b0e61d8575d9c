#pragma once

// The files of one dialog's chat besides its text: what its channel takes
// (ChatChannelFiles), the local files behind picked or dropped addresses,
// the copies and upload addresses of files being sent with the local
// messages that show them at once, the downloads the agent asks for and
// their cancellation (while one runs, that media takes no download and no
// second cancellation), and what a tap on a media tile means. The chat
// controller keeps the waiting files and the history in its state.

#include "bloc/messenger_dialog/chat_channel_files.h"
#include "bloc/messenger_dialog/chat_list_service.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/task.h"
#include "ui/chat/chat_items.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class ChatAttachments {
public:
    // An upload address for one file of the dialog.
    using UploadUrl = std::function<Task<std::string>()>;

    ChatAttachments(MessengerIntegrations channel, std::string dialogId, ChatMediaSource& media, UploadUrl uploadUrl)
        : channelFiles_(channel), dialogId_(std::move(dialogId)), media_(media), uploadUrl_(std::move(uploadUrl))
    {
    }

    const ChatChannelFiles& channel() const { return channelFiles_; }

    // The local files behind the addresses; a missing file or a remote
    // address gives nothing (nothing is fetched, nothing is read).
    static std::vector<PickedFile> localFiles(const QList<QUrl>& urls);

    // Files on their way: their copies in the dialog's media folder, their
    // upload addresses, and one local message per file to show at once, in
    // the order they go in front of the history (the last file first).
    // Fails as a whole when a copy or an address cannot be had.
    struct Outgoing {
        std::vector<QString> localPaths;
        std::vector<QString> uploadUrls;
        std::vector<MessengerDialogChatMessage> messages;
    };
    Task<Outgoing> prepare(std::vector<PickedFile> files);

    void download(const MessengerDialogMedia& media);
    // Failures are logged.
    Task<void> cancel(MessengerDialogMedia media);

    // What a tap on media tile `index` of `item` (none: the row is gone) means.
    struct Tap {
        enum class Kind { Nothing, Download, CancelDownload, Open };
        Kind kind = Kind::Nothing;
        MessengerDialogMedia media; // to download or to stop downloading
        QString path;               // to open: the local file and its name
        QString name;
    };
    static Tap tap(const ChatMessage* item, int index);

private:
    ChatChannelFiles channelFiles_;
    std::string dialogId_;
    ChatMediaSource& media_;
    UploadUrl uploadUrl_;
    // Media whose download cancellation is running.
    std::set<std::string> cancelling_;
};

} // namespace tvy
