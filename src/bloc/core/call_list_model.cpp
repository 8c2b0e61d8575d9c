/*
 * Keeps a call table as list rows and answers role reads from them. update() builds the wanted
 * rows with rowOf(), then edits rows_ step by step until it matches them, with each edit between
 * the begin and end calls that keep the views' indexes right. data() reads the stored rows through
 * value(), so a view sees the state of the last update, not the engine's present one. toMap()
 * takes the same path for a single call, without storing a row.
 */
#include "bloc/core/call_list_model.h"

#include "bloc/core/call_bar_rules.h"

#include <algorithm>

namespace tvy {

CallListModel::CallListModel(QObject* parent) : QAbstractListModel(parent) {}

int CallListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CallListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, one of another model or a row past the end gives an empty value, so the
    // cast below gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(rows_[std::size_t(index.row())], role);
}

QHash<int, QByteArray> CallListModel::roleNames() const { return roles(); }

const QHash<int, QByteArray>& CallListModel::roles()
{
    // Built once, on first use, and read by both roleNames() and toMap(): a role left out here
    // would be missing from the delegates and from the map.
    static const QHash<int, QByteArray> names{{IdRole, "callId"},         {NumberRole, "number"},       {StatusRole, "status"},
            {TypeRole, "callType"},     {FromRole, "from"},           {ToRole, "to"},
            {CallStartRole, "callStart"}, {ClientIdRole, "clientId"}, {ClientNameRole, "clientName"},
            {OrganizationsRole, "organizations"}, {ContactIdRole, "contactId"}, {MutedRole, "muted"},
            {AutocallbackRole, "autocallback"}, {ActiveRole, "active"}, {FinishedRole, "finished"},
            {HeldRole, "held"}, {PhaseRole, "phase"}, {DurationRole, "duration"}, {NameRole, "name"}};
    return names;
}

QVariant CallListModel::value(const Row& row, int role)
{
    const ExtendedCall& c = row.call;
    auto text = [](const std::optional<std::string>& s) { return QString::fromStdString(s.value_or("")); };
    switch (role) {
    case IdRole: return QString::fromStdString(c.id);
    case NumberRole: return QString::fromStdString(c.number);
    // The cast goes by number, so CallStatus has to keep the order of ExtendedCallStatuses, and
    // CallType below that of ExtendedCallTypes; a value inserted in one enum alone would shift
    // what the views read.
    case StatusRole: return QVariant::fromValue(CallStatus(int(c.extendedStatus)));
    case TypeRole: return QVariant::fromValue(CallType(int(c.extendedType)));
    case FromRole: return QString::fromStdString(c.from);
    case ToRole: return QString::fromStdString(c.to);
    case CallStartRole: return QVariant::fromValue<qint64>(c.callStart);
    case ClientIdRole: return text(c.clientId);
    case ClientNameRole: return text(c.clientName);
    case OrganizationsRole: return text(c.organizations);
    case ContactIdRole: return QVariant::fromValue<qint64>(c.contactId.value_or(-1));
    case MutedRole: return c.isMuted();
    case AutocallbackRole: return c.isAutocallback;
    case ActiveRole: return row.active;
    case FinishedRole: return c.isFinished();
    case HeldRole: return row.held;
    case PhaseRole: return int(callRowPhase(&c));
    case DurationRole: return row.duration;
    case NameRole: return row.name;
    default: return {};
    }
}

CallListModel::Row CallListModel::rowOf(const ExtendedCall& call, bool active, const Namer& name)
{
    const QString number = QString::fromStdString(call.number);
    // Hold and duration are stored beside the call so that comparing rows notices them: a step
    // from 12 to 13 seconds makes the row differ even if the call's own fields do not.
    return {call, active, isCallHeld(call), call.durationSeconds(),
            name ? name(call) : callBarName(call, CallBarPlace::Calling, number)};
}

QVariantMap CallListModel::toMap(const ExtendedCall& call, bool active)
{
    QVariantMap out;
    const Row row = rowOf(call, active, {});
    for (auto it = roles().begin(); it != roles().end(); ++it)
        out.insert(QString::fromLatin1(it.value()), value(row, it.key()));
    return out;
}

void CallListModel::update(const CallMap& calls, const std::string& activeId, const Namer& name)
{
    std::vector<Row> target;
    target.reserve(calls.size());
    // An empty `activeId` marks no row at all.
    for (const auto& [id, call] : calls)
        target.push_back(rowOf(call, !activeId.empty() && id == activeId, name));
    const int before = int(rows_.size());
    auto inTarget = [&](const std::string& id) {
        return std::any_of(target.begin(), target.end(), [&](const Row& r) { return r.call.id == id; });
    };
    // Calls that left the table, from the back so the indexes hold.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (inTarget(rows_[std::size_t(i)].call.id))
            continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }
    // Then row by row: in place, moved up from further down, or new.
    for (int i = 0; i < int(target.size()); ++i) {
        // Rows before i already match the target, so the search starts at i; it relies on ids
        // being unique. With rows A, B, C and target C, A, D, B was removed above; at 0, C is
        // found at 1 and moved up; at 1, A is in place; at 2 nothing is found and D is inserted.
        const Row& want = target[std::size_t(i)];
        const auto found = std::find_if(rows_.begin() + i, rows_.end(),
                                        [&](const Row& r) { return r.call.id == want.call.id; });
        const int at = int(found - rows_.begin());
        if (found == rows_.end()) {
            beginInsertRows({}, i, i);
            rows_.insert(rows_.begin() + i, want);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Here `at` is greater than i, so the move goes upwards and i is both the destination
            // given to Qt and the place of the insert after the erase.
            beginMoveRows({}, at, at, {}, i);
            Row moved = std::move(rows_[std::size_t(at)]);
            rows_.erase(rows_.begin() + at);
            rows_.insert(rows_.begin() + i, std::move(moved));
            endMoveRows();
        }
        // Compared after the move, since a moved call may have changed as well. dataChanged names
        // no roles, which tells the views to read all of them again.
        if (!(rows_[std::size_t(i)] == want)) {
            rows_[std::size_t(i)] = want;
            emit dataChanged(index(i), index(i));
        }
    }
    // Compared with the size before all edits: when one call replaces another, rows change but the
    // count signal stays out.
    if (int(rows_.size()) != before)
        emit countChanged();
}

} // namespace tvy

#include "moc_call_list_model.cpp"
