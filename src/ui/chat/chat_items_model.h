#pragma once

// The chat view's rows over a list of chat items, newest first (row 0 is the
// newest; the view draws it at the bottom). A new list is merged into the
// rows: new items are inserted, changed ones reported as changed, gone ones
// removed, so an open chat never resets. Besides each item's own values a
// row knows what its neighbours decide: the date separator above it and the
// gap to the item above.

#include "ui/chat/chat_items.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tvy {

class ChatItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a chat controller")
    // The agent's participant id: items of this author are drawn as his own.
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ItemIdRole,
        TextRole,
        RichTextRole,
        IsOwnRole,
        TimeRole,
        SeparatorRole,
        GapRole,
        MediasRole,
    };
    enum class Kind { Message, DialogEvent, Autoclosed };
    Q_ENUM(Kind)
    enum class MediaType { Image, Video, Audio, Text, File };
    Q_ENUM(MediaType)

    explicit ChatItemsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString userId() const { return userId_; }
    void setUserId(const QString& id);

    // Merges `items` (newest first) into the rows. A row whose item is the
    // very object it shows is taken as unchanged without comparing it, so a
    // published list that only adds new items on top costs one insert.
    void setItems(const std::vector<ChatItem>& items);
    // The same for items that were never published: each is compared with
    // the row of its key, and the rows keep their objects where equal.
    void setItems(const std::vector<ChatMessage>& items);
    // The item of a row; none out of range.
    const ChatMessage* item(int row) const;
    // The custom properties of a row's media tile (empty when out of range).
    Q_INVOKABLE QVariantMap mediaProperties(int row, int media) const;
    // Opens a link of a message with the system handler (allowed schemes
    // only); false when refused or not opened.
    Q_INVOKABLE bool openLink(const QString& url) const;

    // The separator text of a time, against the program clock's now:
    // "HH:mm" today, weekday and time in the current week, day and month in
    // the current year, the full date otherwise.
    static QString separatorText(const QDateTime& time, const QDateTime& now);
    // The text as rich text: escaped, with e-mail addresses, web addresses
    // and phone numbers made into links ("mailto:", "https://" for a bare
    // address, "tel:").
    static QString linkified(const QString& text);

Q_SIGNALS:
    void userIdChanged();

private:
    QVariantList mediasOf(const ChatMessage& item) const;
    QString separatorOf(int row) const;
    int gapOf(int row) const;
    void touch(int row);
    bool prependOnly(const std::vector<ChatItem>& items);

    std::vector<ChatItem> rows_;
    QString userId_;
};

} // namespace tvy
