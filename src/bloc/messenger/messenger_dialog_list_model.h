#pragma once

// The rows of one tab of the dialog list. The controller hands each new list
// to setDialogs(), which changes the rows by difference (removes, moves,
// inserts and changed rows), never by a reset, so a list that a real-time
// page changed keeps its scroll position and its delegates.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "models/messenger/messenger_dialog.h"
#endif

#include <vector>

namespace tvy {

class MessengerDialogListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the dialog list's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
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

Q_SIGNALS:
    void countChanged();

private:
    bool closedTimes_;
    std::vector<MessengerDialog> rows_;
};

} // namespace tvy
