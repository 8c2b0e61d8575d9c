/*
 * Turns a dialog's messages and the stream of media states into immutable item lists, newest
 * first, and publishes them to listeners. Messages enter through the request, history, receive and
 * send methods; media states enter through the subscription made in the constructor. Both meet in
 * itemOf(), which reuses a built item while its inputs are unchanged. Sent messages get
 * provisional items at once, and the next full rebuild replaces them with items made from the
 * stored messages. After dispose() no list is published and the listeners are gone.
 */
#include "bloc/messenger_dialog/chat_list_service.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/date_time_helper.h"
#include "base/helpers/string_extension.h"
#include "repositories/media/media_repository.h"
#include "repositories/messenger/messenger_api_repository.h"

#include <QCoreApplication>

#include <iterator>

namespace tvy {

namespace {

// Looks the text up at run time, so callers wrap their literals in QT_TRANSLATE_NOOP for the
// translation tools to find them.
QString translated(const char* text)
{
    return QCoreApplication::translate("ChatListService", text);
}

QDateTime localTimeOf(const MessengerDialogChatMessage& message)
{
    // A date that can't be parsed falls back to the present moment, so an item always has a time.
    if (auto local = DateTimeHelper::parseUtcStringToLocal(q(message.timestamp.date)))
        return *local;
    return DateTimeHelper::now();
}

ChatMediaType chatTypeOf(MediaKind kind)
{
    switch (kind) {
    case MediaKind::image: return ChatMediaType::image;
    case MediaKind::video: return ChatMediaType::video;
    case MediaKind::audio: return ChatMediaType::audio;
    case MediaKind::text: return ChatMediaType::text;
    case MediaKind::file: break;
    }
    return ChatMediaType::file;
}

const char* mimeKindName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::image: return "image";
    case MediaKind::video: return "video";
    case MediaKind::audio: return "audio";
    case MediaKind::text: return "text";
    case MediaKind::file: break;
    }
    return "file";
}

QString failureText(const std::optional<MessengerMessageError>& error)
{
    // Without an error code the failure came from the media status or the download task, so the
    // text stays general. An unknown code is a different case and gets "Unknown error".
    if (!error)
        return translated(QT_TRANSLATE_NOOP("ChatListService", "Failed"));
    switch (*error) {
    case MessengerMessageError::unsupportedFileExtension:
        return translated(QT_TRANSLATE_NOOP("ChatListService", "Unsupported file format"));
    case MessengerMessageError::tooBigFile: return translated(QT_TRANSLATE_NOOP("ChatListService", "File is too big"));
    case MessengerMessageError::cantOpen: return translated(QT_TRANSLATE_NOOP("ChatListService", "Error opening file"));
    case MessengerMessageError::expiredUrl:
        return translated(QT_TRANSLATE_NOOP("ChatListService", "File already loaded or timed out"));
    case MessengerMessageError::unknown: break;
    }
    return translated(QT_TRANSLATE_NOOP("ChatListService", "Unknown error"));
}

} // namespace

std::function<void()> MediaRepositoryChatSource::dialogMediaStream(std::string dialogId, DialogMediaListener listener)
{
    return media_.dialogMediaStream(std::move(dialogId), std::move(listener));
}

void MediaRepositoryChatSource::requestMediaFiles(std::string dialogId, std::vector<MessengerDialogChatMessage> messages)
{
    media_.requestMediaFiles(std::move(dialogId), std::move(messages));
}

Task<void> MediaRepositoryChatSource::uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files)
{
    return media_.uploadMediaFiles(std::move(dialogId), std::move(files));
}

Task<bool> MediaRepositoryChatSource::isStored(std::string mediaId)
{
    co_return (co_await media_.getMediaEntityById(std::move(mediaId))).has_value();
}

void MediaRepositoryChatSource::clearMediaCache()
{
    media_.clearMediaCache();
}

Task<QString> MediaRepositoryChatSource::copyFileToAppMemory(std::string dialogId, QString path)
{
    return media_.copyFileToAppMemory(std::move(dialogId), std::move(path));
}

Task<QString> MediaRepositoryChatSource::copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId,
                                                                     QString fileName)
{
    return media_.copyVirtualFileToAppMemory(std::move(bytes), std::move(dialogId), std::move(fileName));
}

void MediaRepositoryChatSource::startManualDownload(std::string dialogId, MessengerDialogMedia media)
{
    media_.startManualDownload(std::move(dialogId), std::move(media));
}

Task<void> MediaRepositoryChatSource::cancelDownload(std::string dialogId, MessengerDialogMedia media)
{
    return media_.cancelDownload(std::move(dialogId), std::move(media));
}

Task<bool> MessengerRepositoryChatSender::sendMessage(std::string dialogId, std::string text,
                                                       std::string dialogSessionId)
{
    return messenger_.sendMessage(std::move(dialogId), std::move(text), std::move(dialogSessionId));
}

Task<bool> MessengerRepositoryChatSender::requestPhoneNumber(std::string dialogId, std::string text)
{
    return messenger_.requestPhoneNumber(std::move(dialogId), std::move(text));
}

ChatListService::ChatListService(ChatUser client, std::string dialogId, ChatUser manager, ChatMediaSource& media,
                                 ChatMessageSender& sender, PublicLinkCheck::Resolver resolver)
    : client_(std::move(client)), dialogId_(std::move(dialogId)), manager_(std::move(manager)), media_(media),
      sender_(sender), links_([this] { rebuildAll(); }, std::move(resolver)),
      items_(std::make_shared<const std::vector<ChatItem>>())
{
    // Subscribes in the body, after all members are set up, since the callback rebuilds from them.
    // The whole state map is replaced, not merged, so a file missing from the new map loses its
    // state.
    mediaSubscription_ = media_.dialogMediaStream(dialogId_, [this](const MediaStateMap& states) {
        if (disposed_)
            return;
        states_ = states;
        rebuildAll();
    });
}

ChatListService::~ChatListService()
{
    dispose();
}

std::function<void()> ChatListService::listen(std::function<void(const ChatItems&)> listener)
{
    const int id = nextListener_++;
    // A late listener gets the current list during this call; before the first publish it gets
    // nothing, not the empty starting list.
    if (hasItems_)
        listener(items_);
    listeners_.emplace(id, std::move(listener));
    // The weak pointer lets the returned function outlive the service: once the service is
    // destroyed, calling it does nothing.
    return [this, alive = std::weak_ptr<bool>(alive_), id] {
        if (alive.lock())
            listeners_.erase(id);
    };
}

void ChatListService::publishOnTop(std::vector<ChatItem> fresh)
{
    // The fresh items take the first rows: 2 fresh ones before 30 shown give 32, with the old
    // first item now at index 2. The published list itself is copied, not changed.
    fresh.reserve(fresh.size() + items_->size());
    fresh.insert(fresh.end(), items_->begin(), items_->end());
    publish(std::move(fresh));
}

void ChatListService::publish(std::vector<ChatItem> items)
{
    if (disposed_)
        return;
    // Makes a new list for each publish, so holders of an earlier one never see it change.
    items_ = std::make_shared<const std::vector<ChatItem>>(std::move(items));
    hasItems_ = true;
    // A listener may cause another publish, which replaces items_; the snapshot keeps this round's
    // list alive and the same for its listeners.
    const ChatItems snapshot = items_;
    // Walks a copy of the ids because a listener may add or remove listeners while it runs, which
    // could break iteration over the map. One removed meanwhile is skipped by the lookup below.
    std::vector<int> ids;
    for (const auto& [id, l] : listeners_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end())
            continue;
        // Calls a copy, since a listener that stops itself erases the stored function while it is
        // still running.
        auto listener = it->second;
        listener(snapshot);
        if (disposed_)
            return;
    }
}

bool ChatListService::isGif(const MessengerDialogChatMessage& message)
{
    const QString text = q(message.text);
    // The link check is consulted just for texts that look like GIF links. Its answer may change
    // between rebuilds, which is why itemOf() asks again and compares the result.
    return check_helper::isGifUrl(text) && links_.allows(text);
}

std::vector<MediaState> ChatListService::statesOf(const MessengerDialogChatMessage& message) const
{
    std::vector<MediaState> out;
    if (message.media)
        for (const MessengerDialogMedia& m : *message.media) {
            const MediaState* s = states_.find(m.id);
            // A file without a state adds a null, so positions match the message's files and the
            // state's later arrival makes the two lists differ.
            out.push_back(s ? *s : nullptr);
        }
    return out;
}

std::optional<std::vector<ChatMedia>> ChatListService::mediaOf(const MessengerDialogChatMessage& message,
                                                               bool gif) const
{
    std::vector<ChatMedia> out;
    // A GIF message needs no media state: its text is the link, and it becomes the path of a
    // single image.
    if (gif) {
        ChatMedia m;
        m.localPath = q(message.text);
        m.fileName = QStringLiteral("GIF");
        m.type = ChatMediaType::image;
        out.push_back(std::move(m));
        return out;
    }
    // An unset result means no files to show yet, so the item appears with its text alone until
    // states arrive.
    if (states_.empty() || !message.media)
        return std::nullopt;
    for (const MessengerDialogMedia& media : *message.media) {
        const MediaState* found = states_.find(media.id);
        // Files without a state are left out: of three files with one known state, one entry
        // results.
        if (!found || !*found)
            continue;
        const MediaStreamValue& state = **found;
        const MediaStatus status = media_status::fromCode(media.status);
        const bool running = state.taskStatus() == TaskStatus::running;
        const bool complete = state.taskStatus() == TaskStatus::complete;
        // Any one of four signs marks a failure: the media status, the message's error, the task's
        // status or the stream's error type.
        const bool failed = status == MediaStatus::error || message.error.has_value() ||
                            state.taskStatus() == TaskStatus::failed || state.errorType().has_value();
        const MediaKind kind = state.type();
        // Images are never offered for download. An idle video reads "Download" and, once its task
        // is complete, "Open"; an image that is neither failed, processing nor running reads
        // "Open" from the start.
        const bool downloadable = kind != MediaKind::image && !complete && !failed;

        ChatMedia item;
        // The order sets the priority: failure hides processing, and processing hides a running
        // download.
        if (failed)
            item.statusText = failureText(message.error);
        else if (status == MediaStatus::processing)
            item.statusText = translated(QT_TRANSLATE_NOOP("ChatListService", "Processing")) + QStringLiteral("...");
        else if (running)
            item.statusText = translated(QT_TRANSLATE_NOOP("ChatListService", "Downloading")) + QStringLiteral("...");
        else
            item.statusText = downloadable ? translated(QT_TRANSLATE_NOOP("ChatListService", "Download"))
                                           : translated(QT_TRANSLATE_NOOP("ChatListService", "Open"));
        const auto& file = state.entity().file;
        // Prefers the stored file's name and falls back to the one in the message when there is no
        // file or its name is empty.
        item.fileName = file && !file->name.empty() ? q(file->name) : q(media.fileName);
        item.localPath = state.url();
        item.type = chatTypeOf(kind);
        item.isRunning = running;
        item.isDownloadable = downloadable;
        item.sizeText = SizeHelper::readableSize(media.size);
        item.progress = state.progress();
        // The MIME label comes from the message's record, while the item's type above comes from
        // the stream state, so the two can differ.
        item.mimeKind = QString::fromLatin1(mimeKindName(media.mimeType.first));
        item.mimeSubtype = q(media.mimeType.second);
        if (failed)
            item.errorMarker = QStringLiteral("error");
        item.isProcessing = status == MediaStatus::processing && !complete;
        item.isAnimatedSticker = media.fileType == "image" && media.mimeType.first == MediaKind::file &&
                                 media.mimeType.second == "gzip";
        item.customProperties.insert(QStringLiteral("media"), QVariant::fromValue(media));
        out.push_back(std::move(item));
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

ChatMessage ChatListService::build(const MessengerDialogChatMessage& message, bool gif) const
{
    ++const_cast<ChatListService*>(this)->builds_;
    ChatMessage item;
    item.key = q(message.id);
    item.createdAt = localTimeOf(message);
    item.customProperties.insert(QStringLiteral("id"), q(message.id));
    // Dialog events return early: they carry the manager as author and their localized text, with
    // no files and no auto-closed flag.
    if (message.dialogEvent) {
        item.author = manager_;
        item.text = message.dialogEvent->localizedText();
        item.customProperties.insert(QStringLiteral("isDialogEvent"), true);
        return item;
    }
    item.medias = mediaOf(message, gif);
    // The closing notice replaces the message's own text. A GIF's text stays empty, because its
    // link has already gone into the media entry.
    if (message.autoClosed)
        item.text = translated(
            QT_TRANSLATE_NOOP("ChatListService", "Dialog was automatically closed due to no response from the client"));
    else if (!gif)
        item.text = q(message.text);
    item.author = message.direction == MessengerDialogChatMessageDirection::fromManager ? manager_ : client_;
    item.customProperties.insert(QStringLiteral("isAutoclosed"), message.autoClosed);
    return item;
}

// Returns the cached item while the message, the GIF answer and the media states are all the same,
// so unchanged messages keep the same pointer from list to list. States are compared by pointer: a
// new state object for a file forces a new item even if its values are equal.
ChatItem ChatListService::itemOf(const MessengerDialogChatMessage& message)
{
    const bool gif = !message.dialogEvent && isGif(message);
    // Taken before the cache lookup and then stored with the item, so the next call compares
    // against the states this item was built from.
    std::vector<MediaState> states = statesOf(message);
    const bool statesMatter = !states_.empty() || gif;
    auto it = built_.find(message.id);
    if (it != built_.end() && it->second.message == message && it->second.gif == gif &&
        it->second.states == states && (statesMatter || !it->second.item->medias))
        return it->second.item;
    auto item = std::make_shared<const ChatMessage>(build(message, gif));
    built_[message.id] = Built{message, std::move(states), gif, item};
    return item;
}

void ChatListService::rebuildAll()
{
    if (disposed_)
        return;
    log.d("ChatListService", "_getChatMessagesList");
    std::vector<ChatItem> items;
    items.reserve(messages_.size());
    // Carries over just the entries of messages still present; without this the cache would keep
    // items of messages that have left the dialog.
    std::unordered_map<std::string, Built> keep;
    for (const MessengerDialogChatMessage& m : messages_) {
        items.push_back(itemOf(m));
        if (auto it = built_.find(m.id); it != built_.end())
            keep.emplace(m.id, it->second);
    }
    built_ = std::move(keep);
    publish(std::move(items));
}

void ChatListService::setMessages(std::vector<MessengerDialogChatMessage> messages)
{
    // Replaces the stored messages without publishing anything. Callers pass them newest first,
    // the order that the front and back insertions elsewhere keep.
    messages_.assign(std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
}

void ChatListService::requestChat(std::vector<MessengerDialogChatMessage> messages)
{
    log.d("ChatListService", "requestChat");
    setMessages(std::move(messages));
    // Publishes before asking for files, so the texts are on show without waiting for media; the
    // states that follow trigger further rebuilds.
    rebuildAll();
    media_.requestMediaFiles(dialogId_, {messages_.begin(), messages_.end()});
}

void ChatListService::addHistoryChatMessages(std::vector<MessengerDialogChatMessage> messages)
{
    log.d("ChatListService", "addHistoryChatMessages");
    log.d("ChatListService", "_getChatMessagesList");
    // Extends the published list instead of rebuilding it, so items already on top, provisional
    // ones included, stay as they are. Older messages go to the back of both the messages and the
    // items, keeping the two in the same order.
    std::vector<ChatItem> items = *items_;
    for (const MessengerDialogChatMessage& m : messages) {
        messages_.push_back(m);
        items.push_back(itemOf(m));
    }
    publish(std::move(items));
    media_.requestMediaFiles(dialogId_, std::move(messages));
}

void ChatListService::onRecieveNewMessage(MessengerDialogChatMessage message)
{
    log.d("ChatListService", "onRecieveNewMessage");
    log.d("ChatListService", "_getChatMessagesList");
    // Stored as well as published: a message missing from messages_ would vanish from the list at
    // the next rebuild.
    messages_.push_front(message);
    publishOnTop({itemOf(message)});
    if (message.media && !message.media->empty())
        media_.requestMediaFiles(dialogId_, {std::move(message)});
}

Task<bool> ChatListService::onSendTextMessage(std::vector<MessengerDialogChatMessage> messages,
                                              std::string dialogSessionId, std::string text)
{
    log.d("ChatListService", "onSendTextMessage");
    // The passed list already has the sent message at its head. Its id becomes the key of the
    // provisional item, so the item rebuilt from that message carries the same key.
    setMessages(std::move(messages));
    ChatMessage item;
    item.author = manager_;
    item.createdAt = DateTimeHelper::now();
    item.text = q(text);
    if (!messages_.empty())
        item.key = q(messages_.front().id);
    // Not a coroutine, so the item is published within the call, before the send is handed to the
    // sender. The returned task carries the sender's result, and a false one does not take the
    // item back.
    publishOnTop({std::make_shared<const ChatMessage>(std::move(item))});
    return sender_.sendMessage(dialogId_, std::move(text), std::move(dialogSessionId));
}

Task<void> ChatListService::onSendMediaMessages(std::vector<PickedFile> files, std::vector<QString> localPaths,
                                                std::vector<MessengerDialogChatMessage> messages,
                                                std::vector<QString> uploadUrls)
{
    log.d("ChatListService", "onSendMediaMessages");
    setMessages(std::move(messages));
    const QDateTime now = DateTimeHelper::now();
    std::vector<PlatformMediaFile> uploads;
    std::vector<ChatMessage> fresh(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The three lists are matched by index; a missing URL or path becomes an empty string.
        // Uploads keep the order in which the files were picked.
        uploads.push_back(PlatformMediaFile{i < uploadUrls.size() ? uploadUrls[i] : QString(),
                                           i < localPaths.size() ? localPaths[i] : QString(), files[i]});
        ChatMedia media;
        media.localPath = i < localPaths.size() ? localPaths[i] : QString();
        media.fileName = files[i].name;
        media.type = chatTypeOf(platform_file::mediaType(files[i]));
        // Marked as running before the upload starts, so ChatFeed::running() counts the file from
        // the first list on.
        media.isRunning = true;
        // The controller put one local message per file at the head, the last
        // file first: the items take that order, so the first media-state map
        // (which rebuilds them from the messages) leaves them in place.
        const std::size_t row = files.size() - 1 - i;
        // With three files, file 0 goes to row 2 and file 2 to row 0, each keyed by the message at
        // its own row.
        ChatMessage& item = fresh[row];
        item.author = manager_;
        item.createdAt = now;
        // A message list shorter than the files leaves the remaining items without a key instead
        // of reading past its end.
        if (row < messages_.size())
            item.key = q(messages_[row].id);
        item.medias = std::vector<ChatMedia>{std::move(media)};
    }
    std::vector<ChatItem> items;
    for (ChatMessage& item : fresh)
        items.push_back(std::make_shared<const ChatMessage>(std::move(item)));
    // Must come before the await, so the files show as running while the upload is still under
    // way.
    publishOnTop(std::move(items));
    co_await media_.uploadMediaFiles(dialogId_, std::move(uploads));
}

void ChatListService::onMediaUploaded(const DialogUpdateResult& result)
{
    log.d("ChatListService", "onMediaUploaded");
    // Without an updated message the result is ignored as a whole, its chat included.
    if (!result.updatedMessage)
        return;
    // Publishes nothing by itself: the new messages reach the list at the next rebuild, such as
    // the one a new media-state map causes. Files are requested for the updated message alone.
    setMessages(result.chat.messages);
    media_.requestMediaFiles(dialogId_, {*result.updatedMessage});
}

Task<bool> ChatListService::onRequestPhoneNumber(std::string text)
{
    log.d("ChatListService", "onRequestPhoneNumber");
    return sender_.requestPhoneNumber(dialogId_, std::move(text));
}

void ChatListService::dispose()
{
    // Runs at most once, as the destructor calls it again after an explicit dispose().
    if (disposed_)
        return;
    log.d("ChatListService", "dispose");
    // Set before unsubscribing, so a state map or link answer that still arrives is dropped, and a
    // publish() in progress stops after its current listener.
    disposed_ = true;
    if (mediaSubscription_)
        mediaSubscription_();
    mediaSubscription_ = nullptr;
    listeners_.clear();
}

} // namespace tvy
