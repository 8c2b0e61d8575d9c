/*
 * Turns each new list of dialogs into the fewest row signals the view needs, and answers the
 * view's role and paging questions from the result. setDialogs() works on rows_ in three passes:
 * drop what left, settle the positions from top to bottom, trim any surplus. The begin/end calls
 * bracket each change of rows_, as Qt's model contract demands. Paging runs from scrolledTo()
 * through fetchMore() to the callback, with wanted_ and info_ deciding whether a request goes out.
 */
#include "bloc/messenger/messenger_dialog_list_model.h"

#include "base/helpers/date_time_helper.h"
#include "base/helpers/string_extension.h"
#include "models/messenger/messenger_texts.h"

#include <QCoreApplication>

#include <algorithm>

namespace tvy {

MessengerDialogListModel::MessengerDialogListModel(bool closedTimes, QObject* parent)
    : QAbstractListModel(parent), closedTimes_(closedTimes)
{
}

int MessengerDialogListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant MessengerDialogListModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, so the subscript below stays within
    // rows_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MessengerDialog& d = rows_[std::size_t(index.row())];
    switch (role) {
    case DialogIdRole:
        return q(d.id);
    case Qt::DisplayRole:
    case NameRole:
        return d.dialogName();
    case ChannelRole:
        return d.isSmsMessengerDialog() ? QStringLiteral("sms") : q(d.integrationName);
    case TimeRole:
        // The condition groups as (closedTimes_ && d.closedAt): on the closed tab a dialog without
        // a closing time still falls back to its last message's time.
        return DateTimeHelper::formatLastMessageTime(closedTimes_ && d.closedAt ? d.closedAt : d.lastMessageTime);
    case DraftTextRole:
        return q(d.draftText.value_or(""));
    case UnreadCountRole:
        return qint64(d.unreadCount);
    case LastMessageRole:
        // A file, picture or sound reads as its kind, caption or not.
        return d.lastMessageMediaType && !d.lastMessageMediaType->empty()
                   ? messenger_texts::mediaTypeText(*d.lastMessageMediaType)
                   : q(d.lastMessage);
    case FromManagerRole:
        return d.direction == MessengerDialogChatMessageDirection::fromManager;
    case TransferredByRole:
        return q(d.transferredByFio.value_or(""));
    case AssignedManagerRole:
        return d.assignedManager ? q(d.assignedManager->name) : QString();
    case IsSmsRole:
        return d.isSmsMessengerDialog();
    default:
        return {};
    }
}

QHash<int, QByteArray> MessengerDialogListModel::roleNames() const
{
    // Delegates bind to these names, so renaming one breaks them without a compile error. A role
    // missing here can't be reached by name from QML.
    return {{DialogIdRole, "dialogId"},       {NameRole, "name"},
            {ChannelRole, "channel"},         {TimeRole, "time"},
            {DraftTextRole, "draftText"},     {UnreadCountRole, "unreadCount"},
            {LastMessageRole, "lastMessage"}, {FromManagerRole, "fromManager"},
            {TransferredByRole, "transferredBy"}, {AssignedManagerRole, "assignedManager"},
            {IsSmsRole, "isSms"}};
}

void MessengerDialogListModel::setDialogs(const std::vector<MessengerDialog>& next)
{
    // Kept to compare at the end: countChanged() goes out at most once per call, and not at all
    // when as many rows came as left.
    const int before = count();
    // Rows whose dialog left the list go first, from the bottom up.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        const auto& id = rows_[std::size_t(i)].id;
        if (std::none_of(next.begin(), next.end(), [&](const MessengerDialog& d) { return d.id == id; })) {
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
        }
    }
    // Then every position is made to hold its dialog: a row further down
    // moves up, a new dialog is inserted, a changed one is reported.
    for (std::size_t i = 0; i < next.size(); ++i) {
        // Rows above i are already settled. Example: rows A B C and next C D E A. B was removed,
        // leaving A C; C moves from 1 to 0, D and E go in together at 1 and 2, and A already
        // stands at 3.
        const MessengerDialog& want = next[i];
        if (i < rows_.size() && rows_[i].id == want.id) {
            if (!(rows_[i] == want)) {
                rows_[i] = want;
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        // The search starts at i so that it can't take back a settled row. At the end of the list
        // the range is empty and the dialog counts as new.
        auto found = std::find_if(rows_.begin() + std::ptrdiff_t(std::min(i, rows_.size())), rows_.end(),
                                  [&](const MessengerDialog& d) { return d.id == want.id; });
        if (found != rows_.end()) {
            const int from = int(found - rows_.begin());
            // from is greater than i here, because the row at i was just found to differ. Moves
            // therefore only go up, where the destination is simply i; Qt refuses a move of a row
            // onto its own place.
            beginMoveRows({}, from, from, {}, int(i));
            MessengerDialog moved = std::move(*found);
            rows_.erase(found);
            rows_.insert(rows_.begin() + std::ptrdiff_t(i), std::move(moved));
            endMoveRows();
            // A moved dialog may have changed too. The move signal alone doesn't make the view
            // read its data again.
            if (!(rows_[i] == want)) {
                rows_[i] = want;
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        } else {
            // New dialogs side by side go in as one insert: a page lands at once.
            const auto unsettled = rows_.begin() + std::ptrdiff_t(std::min(i, rows_.size()));
            std::size_t end = i + 1;
            // The run ends at the first dialog that rows_ already holds from i on; that one must
            // be moved or kept, as inserting it would show it twice.
            while (end < next.size() && std::none_of(unsettled, rows_.end(), [&](const MessengerDialog& d) {
                       return d.id == next[end].id;
                   }))
                ++end;
            beginInsertRows({}, int(i), int(end) - 1);
            rows_.insert(unsettled, next.begin() + std::ptrdiff_t(i), next.begin() + std::ptrdiff_t(end));
            endInsertRows();
            // The loop's own ++i then goes on at end, the first position after the inserted run.
            i = end - 1;
        }
    }
    // A list that named one dialog twice leaves its extra rows behind.
    if (rows_.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(rows_.size()) - 1);
        rows_.resize(next.size());
        endRemoveRows();
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void MessengerDialogListModel::setInfo(const Info& info)
{
    // Equal values stay silent, so the bindings on hasMore and loadingMore, which share this
    // signal, aren't evaluated for nothing.
    if (info == info_)
        return;
    info_ = info;
    Q_EMIT infoChanged();
}

QVariantMap MessengerDialogListModel::toMap(const Info& info)
{
    return {{QStringLiteral("count"), qint64(info.count)},
            {QStringLiteral("hasMore"), info.hasMore},
            {QStringLiteral("loadingMore"), info.loadingMore},
            {QStringLiteral("locked"), info.locked},
            {QStringLiteral("loaded"), info.loaded},
            {QStringLiteral("updatedAt"), info.updatedAt},
            {QStringLiteral("channelCounts"), QVariantList{qint64(info.channelCounts[0]), qint64(info.channelCounts[1]),
                                                           qint64(info.channelCounts[2])}}};
}

bool MessengerDialogListModel::canFetchMore(const QModelIndex& parent) const
{
    // An unset callback counts as false, and so does the default info_, whose hasMore is false:
    // nothing is asked for before the owner has set both.
    return !parent.isValid() && wanted_ && fetch_ && !info_.locked && info_.hasMore && !info_.loadingMore;
}

void MessengerDialogListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The next page after this one needs the agent to scroll on.
    wanted_ = false;
    // Called last, with wanted_ already cleared, so a fetchMore() that comes from inside the
    // callback stops at canFetchMore().
    fetch_();
}

void MessengerDialogListModel::scrolledTo(double share)
{
    // A share of 0.95 sets the wish and 0.5 withdraws it. When a page is still loading, the wish
    // stays set and a later fetchMore() can act on it.
    wanted_ = share >= kPagingShare;
    fetchMore(QModelIndex());
}

} // namespace tvy

#include "moc_messenger_dialog_list_model.cpp"
