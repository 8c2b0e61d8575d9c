/*
 * Turns staff, department and client records into keyed rows and merges each new list into the one
 * a view already shows. A rowOf lays out its values in the order of the role names its constructor
 * passes to the base class, and sync compares those rows with the shown ones by key. Reads by role
 * number or by role name both end in displayed, where the client list formats names and contacts
 * and caches the result.
 */
#include "bloc/contact_book/contact_book_list_models.h"

#include "base/helpers/str_helper.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "models/contact_book/contact_book.h"

#include <unordered_set>

namespace tvy {

namespace {


} // namespace

SyncedListModel::SyncedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles))
{
}

int SyncedListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is one of its rows, and those have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SyncedListModel::data(const QModelIndex& index, int role) const
{
    // Custom roles start at Qt::UserRole + 1, so that role is column 0 and Qt::UserRole + 4 is
    // column 3. Built-in roles such as Qt::DisplayRole give a negative column and an empty value.
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= int(rows_.size()) || column < 0 || column >= int(roles_.size()))
        return {};
    return displayed(std::size_t(column), rows_[std::size_t(index.row())].values[std::size_t(column)]);
}

QHash<int, QByteArray> SyncedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, roles_[i]);
    return names;
}

QVariant SyncedListModel::valueAt(int row, const QString& role) const
{
    const int column = int(roles_.indexOf(role.toUtf8()));
    if (row < 0 || row >= int(rows_.size()) || column < 0)
        return {};
    return displayed(std::size_t(column), rows_[std::size_t(row)].values[std::size_t(column)]);
}

// At the top of the loop the first i shown rows already equal the first j wanted ones. Shown A B C
// D and wanted A C E D: A stays, B is removed, C stays, E is inserted before D, D stays.
void SyncedListModel::sync(std::vector<Row> rows)
{
    const int before = int(rows_.size());
    std::unordered_set<QString> wanted;
    wanted.reserve(rows.size());
    for (const Row& r : rows)
        wanted.insert(r.key);
    // Walk both lists in order. Rows that stay keep their place (a changed
    // value is a data change); rows that left are removed in runs; new rows
    // are inserted in runs where they belong.
    std::size_t i = 0, j = 0;
    while (j < rows.size()) {
        if (i < rows_.size() && rows_[i].key == rows[j].key) {
            if (rows_[i].values != rows[j].values) {
                // The emptied rows[j] is not read again, as j moves past it; `wanted` holds its
                // own copies of the keys.
                rows_[i] = std::move(rows[j]);
                const QModelIndex at = index(int(i));
                Q_EMIT dataChanged(at, at);
            }
            ++i;
            ++j;
            continue;
        }
        if (i < rows_.size() && !wanted.count(rows_[i].key)) {
            std::size_t end = i + 1;
            while (end < rows_.size() && !wanted.count(rows_[end].key))
                ++end;
            // Qt takes an inclusive last row and must be told before the vector changes: i = 1 and
            // end = 3 announce rows 1 to 2.
            beginRemoveRows({}, int(i), int(end) - 1);
            rows_.erase(rows_.begin() + std::ptrdiff_t(i), rows_.begin() + std::ptrdiff_t(end));
            endRemoveRows();
            continue;
        }
        // rows[j] is new here (or comes from further down: a move, rare,
        // done as an insert now and a removal of the old row at the end).
        std::size_t end = j;
        // The first step always succeeds, because equal keys were handled above, so the loop
        // advances. For shown A B C and wanted C A B, C is inserted in front, A and B match, and
        // the old C goes with the tail; until then the model holds C twice.
        while (end < rows.size() && (i >= rows_.size() || rows[end].key != rows_[i].key))
            ++end;
        beginInsertRows({}, int(i), int(i + (end - j)) - 1);
        rows_.insert(rows_.begin() + std::ptrdiff_t(i), std::make_move_iterator(rows.begin() + std::ptrdiff_t(j)),
                     std::make_move_iterator(rows.begin() + std::ptrdiff_t(end)));
        endInsertRows();
        i += end - j;
        j = end;
    }
    if (i < rows_.size()) {
        beginRemoveRows({}, int(i), int(rows_.size()) - 1);
        rows_.erase(rows_.begin() + std::ptrdiff_t(i), rows_.end());
        endRemoveRows();
    }
    // Sent after the last edit, so a handler reads the final count; swapping one row for another
    // sends nothing.
    if (int(rows_.size()) != before)
        Q_EMIT countChanged();
}

EmployeeListModel::EmployeeListModel(QObject* parent)
    : SyncedListModel({"staffId", "name", "initials", "extension", "email", "presence", "presenceTitle", "hasPresence",
                       "photoUrl", "isCurrentUser", "ketuId"},
                      parent)
{
}

QString EmployeeListModel::keyOf(const Employee& e) { return q(e.staffId); }

SyncedListModel::Row EmployeeListModel::rowOf(const Employee& e)
{
    // A record without status data gets the offline value; hasPresence tells it from one that is
    // really offline.
    const int presence = int(e.statusData ? e.statusData->type : StatusDataType::offline);
    const QString title = e.statusData ? q(e.statusData->title()) : QString();
    return {keyOf(e),
            {q(e.staffId), q(e.fio), StrHelper::getInitials(q(e.fio)), q(e.extensionNumber), q(e.email), presence, title,
             e.statusData.has_value(), q(e.photoUrl), e.isCurrentUser, q(e.ketuId)}};
}

DepartmentListModel::DepartmentListModel(QObject* parent)
    : SyncedListModel({"departmentId", "name", "initials", "extension"}, parent)
{
}

QString DepartmentListModel::keyOf(const Department& d) { return q(d.id); }

SyncedListModel::Row DepartmentListModel::rowOf(const Department& d)
{
    return {keyOf(d), {q(d.id), q(d.name), StrHelper::getInitials(q(d.name)), q(d.extensionNumber)}};
}

ClientListModel::ClientListModel(QObject* parent)
    : SyncedListModel({"clientId", "name", "initials", "mainContact", "hasPhone", "hasAnyContact", "firstPhone",
                       "googleClientId", "isImportedFromPhone"},
                      parent)
{
}

// A client without an id is keyed by its iri, and its clientId role is then an invalid QVariant.
QString ClientListModel::keyOf(const Client& c) { return c.id ? QString::number(*c.id) : q(c.iri); }

SyncedListModel::Row ClientListModel::rowOf(const Client& c)
{
    const auto main = c.mainContact();
    const QString firstPhone = c.hasPhone() ? q(c.contactDirections.phones.front().value) : QString();
    return {keyOf(c),
            {c.id ? QVariant(qint64(*c.id)) : QVariant(), q(c.fullName), StrHelper::getInitials(q(c.fullName)),
             main ? q(main->value) : QString(), c.hasPhone(), c.hasAnyContact(), firstPhone, q(c.googleClientId),
             c.isImportedFromPhone}};
}

QVariant ClientListModel::displayed(std::size_t column, const QVariant& stored) const
{
    // These positions follow the constructor's role list, so a role added ahead of either one
    // shifts them. firstPhone is not formatted and reaches the view as stored.
    constexpr std::size_t kName = 1, kMainContact = 3;
    if (column != kName && column != kMainContact)
        return stored;
    const QString text = stored.toString();
    if (const auto at = formatted_.constFind(text); at != formatted_.cend())
        return *at;
    // Bounded by the texts of the rows shown; a list searched through for a
    // whole day starts over now and then.
    if (formatted_.size() >= 4096)
        formatted_.clear();
    return *formatted_.insert(text, TransformerHelper::prettyDirectionTransformer(text));
}

} // namespace tvy

#include "moc_contact_book_list_models.cpp"
