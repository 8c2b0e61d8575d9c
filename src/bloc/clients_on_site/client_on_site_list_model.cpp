#include "bloc/clients_on_site/client_on_site_list_model.h"

namespace tvy {

int ClientOnSiteListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ClientOnSiteListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClientOnSite& c = rows_[std::size_t(index.row())];
    switch (role) {
    case TitleRole:
        return c.getClientTitle();
    case AvatarRole:
        return c.avatarPath();
    case CurrentPageRole:
        return QString::fromStdString(c.currentPage);
    case DurationRole:
        return c.getDuration();
    case ClientIdRole:
        return QString::fromStdString(c.clientId);
    case UserfieldRole:
        return QString::fromStdString(c.userfield);
    case NameRole:
        return QString::fromStdString(c.name);
    case ClearedNumberRole:
        return c.getClearedPhoneNumber();
    case ContactIdRole:
        return c.klvrContactId ? QVariant::fromValue(qint64(*c.klvrContactId)) : QVariant::fromValue(nullptr);
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientOnSiteListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {AvatarRole, "avatar"},
            {CurrentPageRole, "currentPage"},
            {DurationRole, "duration"},
            {ClientIdRole, "clientId"},
            {UserfieldRole, "userfield"},
            {NameRole, "name"},
            {ClearedNumberRole, "clearedNumber"},
            {ContactIdRole, "contactId"}};
}

void ClientOnSiteListModel::setVisitors(const std::vector<ClientOnSite>& visitors)
{
    if (visitors == rows_)
        return;
    beginResetModel();
    rows_ = visitors;
    endResetModel();
}

} // namespace tvy

#include "moc_client_on_site_list_model.cpp"
