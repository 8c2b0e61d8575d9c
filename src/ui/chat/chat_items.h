#pragma once

// The chat view's records: a participant, one item of the message list and
// one media tile of an item. Built by the chat's controller side, drawn by
// ChatView through ChatItemsModel.

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace tvy {

struct ChatUser {
    QString id;
    QString firstName;
    bool operator==(const ChatUser&) const = default;
};

enum class ChatMediaType { image, video, audio, text, file };

struct ChatMedia {
    std::optional<QString> localPath;
    QString fileName;
    ChatMediaType type = ChatMediaType::file;
    bool isRunning = false;
    bool isDownloadable = false;
    QString sizeText;
    QString statusText;
    std::optional<double> progress;
    // The media's MIME pair: its kind's name ("image", "file", ...) and subtype.
    QString mimeKind;
    QString mimeSubtype;
    std::optional<QString> errorMarker; // "error" when the media failed
    bool isProcessing = false;
    bool isAnimatedSticker = false;
    // "media": the service's record of the media, for the tap handler.
    QVariantMap customProperties;
    bool operator==(const ChatMedia&) const = default;
};

struct ChatMessage {
    // Identity of the item across rebuilds (the message id); not drawn.
    QString key;
    ChatUser author;
    QDateTime createdAt; // local
    QString text;
    std::optional<std::vector<ChatMedia>> medias;
    // "id" with "isDialogEvent" or "isAutoclosed".
    QVariantMap customProperties;
    bool operator==(const ChatMessage&) const = default;

    bool isDialogEvent() const { return customProperties.value(QStringLiteral("isDialogEvent")).toBool(); }
    bool isAutoclosed() const { return customProperties.value(QStringLiteral("isAutoclosed")).toBool(); }
};

// An item as it is published: never changed once made, so an item that is
// the very object a row shows is that row's item as it stands, and a new
// list passes on the items it keeps without copying them.
using ChatItem = std::shared_ptr<const ChatMessage>;
// A published list of items, newest first; never changed once published,
// so two lists are the same only when they are the same list.
using ChatItems = std::shared_ptr<const std::vector<ChatItem>>;

} // namespace tvy
