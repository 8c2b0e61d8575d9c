#pragma once

// The visitors of the loaded state as rows; a new list replaces them all.

#include <QAbstractListModel>

#include <vector>

#ifndef Q_MOC_RUN
#include "models/vistrel_info/client_on_site.h"
#endif

namespace tvy {

class ClientOnSiteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        AvatarRole,
        CurrentPageRole,
        DurationRole,
        ClientIdRole,
        UserfieldRole,
        NameRole,
        ClearedNumberRole,
        ContactIdRole, // a number, or null without a mini-CRM contact
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setVisitors(const std::vector<ClientOnSite>& visitors);

private:
    std::vector<ClientOnSite> rows_;
};

} // namespace tvy
