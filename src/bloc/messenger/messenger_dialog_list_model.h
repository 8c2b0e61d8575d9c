#pragma once

// One tab of the dialog list ("My chats", "All", "Closed"): its rows and
// what the page shows besides them (the badge, the paging flags, the update
// time, the channel counts). The controller hands each new list to
// setDialogs(), which changes the rows by difference (removes, moves, inserts
// and changed rows; a page that lands is one insert), never by a reset, so a
// list that a real-time page changed keeps its scroll position and its
// delegates.
//
// Paging: the view reports how far the agent has scrolled; from 90 % of the
// list's extent on, the tab wants its next page, and canFetchMore/fetchMore
// ask the controller for it while the tab has more, none is loading and it is
// not locked. A list that fits the page never asks.

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "models/messenger/messenger_dialog.h"
#endif

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tvy {

class MessengerDialogListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the dialog list's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY infoChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY infoChanged)
public:
    // What the page shows of the tab besides its rows.
    struct Info {
        std::int64_t count = -1; // the tab's badge; -1: none
        bool hasMore = false;
        bool loadingMore = false;
        bool locked = false;
        bool loaded = false;
        QString updatedAt; // "" when never fetched
        std::array<std::int64_t, 3> channelCounts{}; // all, SMS, chat
        bool operator==(const Info&) const = default;
    };
    // The share of the scroll extent from which the next page is wanted.
    static constexpr double kPagingShare = 0.9;

    enum Role {
        DialogIdRole = Qt::UserRole + 1,
        NameRole,
        ChannelRole,     // the channel picture's name: "sms" for every SMS provider
        TimeRole,        // formatted: the closing time on the closed tab, else the last message's
        DraftTextRole,   // "" when none
        UnreadCountRole,
        LastMessageRole, // the text, or the translated media type without one
        FromManagerRole,
        TransferredByRole, // "" when none
        AssignedManagerRole, // "" when none
        IsSmsRole,
    };

    // `closedTimes`: the rows show the closing time where a dialog has one.
    explicit MessengerDialogListModel(bool closedTimes = false, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(rows_.size()); }

    void setDialogs(const std::vector<MessengerDialog>& dialogs);
    const std::vector<MessengerDialog>& dialogs() const { return rows_; }

    void setInfo(const Info& info);
    const Info& info() const { return info_; }
    // An info as the page reads it: {"count", "hasMore", "loadingMore",
    // "locked", "loaded", "updatedAt", "channelCounts"}.
    static QVariantMap toMap(const Info& info);
    bool hasMore() const { return info_.hasMore; }
    bool loadingMore() const { return info_.loadingMore; }

    // What asks the controller for the tab's next page.
    void onFetchMore(std::function<void()> fetch) { fetch_ = std::move(fetch); }
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The view scrolled to `share` of its scroll extent (0 at the top, 1 at
    // the bottom): from kPagingShare on, the next page is asked for.
    Q_INVOKABLE void scrolledTo(double share);

Q_SIGNALS:
    void countChanged();
    void infoChanged();

private:
    bool closedTimes_;
    std::vector<MessengerDialog> rows_;
    Info info_;
    std::function<void()> fetch_;
    // The agent scrolled far enough since the last page was asked for.
    bool wanted_ = false;
};

} // namespace tvy
