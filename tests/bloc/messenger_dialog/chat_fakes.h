#pragma once

// Stand-ins for the chat list service's media and message ports: media-state
// maps pushed by hand, requests and uploads recorded.

#include "bloc/messenger_dialog/chat_list_service.h"
#include "platform/async/completer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tvy::test {

class FakeChatMedia : public ChatMediaSource {
public:
    std::function<void()> dialogMediaStream(std::string dialogId, DialogMediaListener listener) override
    {
        subscribed = dialogId;
        listener_ = std::move(listener);
        return [this] { listener_ = nullptr; };
    }
    void requestMediaFiles(std::string, std::vector<MessengerDialogChatMessage> messages) override
    {
        requested.push_back(messages.size());
    }
    Task<void> uploadMediaFiles(std::string, std::vector<PlatformMediaFile> files) override
    {
        uploads.push_back(files);
        co_return;
    }

    Task<bool> isStored(std::string mediaId) override { co_return stored.count(mediaId) > 0; }
    void clearMediaCache() override { ++cleared; }
    Task<QString> copyFileToAppMemory(std::string dialogId, QString path) override
    {
        copied.push_back(path);
        co_return QString::fromStdString("/media/" + dialogId + "/") + path.section(QLatin1Char('/'), -1);
    }
    Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName) override
    {
        copied.push_back(QString::number(bytes.size()) + " bytes");
        co_return QString::fromStdString("/media/" + dialogId + "/") + fileName;
    }
    void startManualDownload(std::string, MessengerDialogMedia media) override { downloads.push_back(media.id); }
    // Holds every cancellation until `finishCancels` runs.
    Task<void> cancelDownload(std::string, MessengerDialogMedia media) override
    {
        cancels.push_back(media.id);
        co_await pendingCancel_;
    }
    void finishCancels() { pendingCancel_.complete(); }

    // Pushes a map as the engine would.
    void push(const MediaStateMap& states)
    {
        if (listener_)
            listener_(states);
    }
    bool subscribedNow() const { return bool(listener_); }

    static MediaState state(const std::string& mediaId, const std::string& type,
                            std::optional<TaskStatus> status = std::nullopt,
                            std::optional<MediaErrorType> error = std::nullopt, std::optional<double> progress = {})
    {
        MessengerMediaWithFiles entity;
        entity.media.mediaId = mediaId;
        entity.media.type = type;
        return MediaStreamValue::make(entity, status, progress, error);
    }

    std::string subscribed;
    std::vector<std::size_t> requested;
    std::vector<std::vector<PlatformMediaFile>> uploads;
    std::set<std::string> stored;
    int cleared = 0;
    std::vector<QString> copied;
    std::vector<std::string> downloads;
    std::vector<std::string> cancels;

private:
    DialogMediaListener listener_;
    Completer<void> pendingCancel_;
};

class FakeChatSender : public ChatMessageSender {
public:
    Task<bool> sendMessage(std::string dialogId, std::string text, std::string sessionId) override
    {
        sent.push_back({dialogId, text, sessionId});
        if (fail)
            throw std::runtime_error("network down");
        co_return answer;
    }
    Task<bool> requestPhoneNumber(std::string, std::string) override { co_return true; }

    struct Sent {
        std::string dialogId, text, sessionId;
    };
    std::vector<Sent> sent;
    bool answer = true;
    bool fail = false;
};

inline MessengerDialogMedia chatMedia(const std::string& id, const std::string& fileType, MediaKind kind,
                                      const std::string& subtype, std::int64_t status = 1)
{
    MessengerDialogMedia m;
    m.id = id;
    m.fileName = id + ".bin";
    m.fileType = fileType;
    m.mimeType = {kind, subtype};
    m.size = 2048;
    m.status = status;
    return m;
}

inline MessengerDialogChatMessage chatText(const std::string& id, const std::string& text, bool fromManager = false,
                                           const std::string& date = "2026-12-14 10:00:00")
{
    MessengerDialogChatMessage m;
    m.id = id;
    m.text = text;
    m.timestamp.date = date;
    m.direction = fromManager ? MessengerDialogChatMessageDirection::fromManager
                              : MessengerDialogChatMessageDirection::fromClient;
    return m;
}

} // namespace tvy::test
