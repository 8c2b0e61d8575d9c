#include "bloc/call_history/call_history_entries_model.h"

#include "base/helpers/date_time_helper.h"
#include "extensions/call_abstract_display.h"
#include "models/call_history/calls_day_group.h"

#include <QLocale>

#include <algorithm>
#include <unordered_map>

namespace tvy {

namespace {

// The outcomes the reports service and the agent's bridge send: the rows'
// status tooltips look them up in the "CallStatus" context; any other text
// is shown as it came.
[[maybe_unused]] constexpr const char* kStatusTexts[] = {
    QT_TRANSLATE_NOOP("CallStatus", "ANSWERED"),   QT_TRANSLATE_NOOP("CallStatus", "NO ANSWER"),
    QT_TRANSLATE_NOOP("CallStatus", "BUSY"),       QT_TRANSLATE_NOOP("CallStatus", "FAILED"),
    QT_TRANSLATE_NOOP("CallStatus", "CONGESTION"), QT_TRANSLATE_NOOP("CallStatus", "PROPER"),
    QT_TRANSLATE_NOOP("CallStatus", "REPEATED"),   QT_TRANSLATE_NOOP("CallStatus", "SUCCESS"),
    QT_TRANSLATE_NOOP("CallStatus", "FAIL"),       QT_TRANSLATE_NOOP("CallStatus", "IN_PROGRESS"),
};

CallHistoryEntry rowOf(CallsListType type, const CallAbstract& call, const StoredPartyLookup& stored)
{
    CallHistoryEntry e;
    const QString callerNumber = call.getCallerNumber();
    const StoredParty party = stored ? stored(callerNumber) : StoredParty{};
    const CallAbstractNames names{call.clientName, call.clientNumber, callerNumber, call.getFormattedCallerNumber()};
    const TelephonyNameLookup storedName = [&party](const QString&) -> std::optional<QString> { return party.name; };
    const bool internal = type == CallsListType::my && call.isInternal();
    e.name = callDisplayName(names, storedName, internal);
    if (callShouldShowPhoneNumber(names, storedName))
        e.number = names.formattedCallerNumber;
    e.failed = type == CallsListType::my ? call.isNotSuccessFullCall()
                                          : type == CallsListType::aiVoiceAgent && call.isFailedCall();
    e.detail = type == CallsListType::my ? call.getDuration() : call.schemeName;
    e.time = call.getCallTimeOnly();
    e.typeIcon = type == CallsListType::aiVoiceAgent ? call.getStatusIcon() : call.getCallType();
    e.status = call.status;
    e.callerNumber = callerNumber;
    e.clientId = call.clientId;
    e.clientName = call.clientName;
    e.clearedNumber = call.getClearedPhoneNumber();
    e.contactId = call.klvrContactId ? call.klvrContactId : party.contactId;
    e.uniqueId = call.uniqueId;
    e.hasDetails = type != CallsListType::aiVoiceAgent && !call.uniqueId.isEmpty();
    if (const auto at = call.getCallDateTime())
        e.cardDate = DateTimeHelper::formatCallCardDate(*at, QLocale());
    e.cardIcon = e.typeIcon;
    e.calldate = call.calldate;
    if (type == CallsListType::aiVoiceAgent)
        e.schemeName = call.schemeName;
    if (e.cardIcon == QLatin1String("incoming") &&
        (type == CallsListType::missed || (type == CallsListType::my && call.isNotSuccessFullCall())))
        e.cardIcon = QStringLiteral("incoming_failed");
    return e;
}

// Undefined in QML when the call has no contact.
QVariant contactIdValue(const CallHistoryEntry& e)
{
    return e.contactId ? QVariant::fromValue(static_cast<qint64>(*e.contactId)) : QVariant();
}

} // namespace

void CallHistoryEntriesBuilder::append(const std::vector<CallAbstract>& calls, std::vector<CallHistoryEntry>& entries)
{
    entries.reserve(entries.size() + calls.size() + calls.size() / 4 + 1);
    for (const CallAbstract& call : calls) {
        // Only the last day is compared, so a day that comes back later opens
        // a group of its own.
        const QDateTime day = CallsGroupingHelper::dayOf(call, lastDay_ ? &*lastDay_ : nullptr);
        if (!lastDay_ || *lastDay_ != day) {
            lastDay_ = day;
            if (QString title = CallsGroupingHelper::dayTitle(day); !title.isEmpty()) {
                CallHistoryEntry header;
                header.isHeader = true;
                header.title = std::move(title);
                header.rowKey = QStringLiteral("day-") + day.toString(Qt::ISODate);
                entries.push_back(std::move(header));
            }
        }
        CallHistoryEntry e = rowOf(type_, call, stored_);
        // Own calls have no id worth keying by; a repeated id gets "#n".
        if (type_ != CallsListType::my && !call.uniqueId.isEmpty()) {
            const int n = seen_[call.uniqueId]++;
            e.rowKey = n == 0 ? call.uniqueId : call.uniqueId + u'#' + QString::number(n);
        } else {
            e.rowKey = (type_ == CallsListType::aiVoiceAgent ? QStringLiteral("vb-index-") : QStringLiteral("index-")) +
                       QString::number(position_);
        }
        e.separatorAbove = !entries.empty() && !entries.back().isHeader;
        entries.push_back(std::move(e));
        ++position_;
    }
}

std::vector<CallHistoryEntry> buildCallHistoryEntries(CallsListType type, const std::vector<CallAbstract>& calls,
                                                      const StoredPartyLookup& stored)
{
    std::vector<CallHistoryEntry> entries;
    CallHistoryEntriesBuilder(type, stored).append(calls, entries);
    return entries;
}

int CallHistoryEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant CallHistoryEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size()))
        return {};
    const CallHistoryEntry& e = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IsHeaderRole: return e.isHeader;
    case TitleRole: return e.title;
    case RowKeyRole: return e.rowKey;
    case NameRole: return e.name;
    case NumberRole: return e.number;
    case FailedRole: return e.failed;
    case DetailRole: return e.detail;
    case TimeRole: return e.time;
    case TypeIconRole: return e.typeIcon;
    case StatusRole: return e.status;
    case CallerNumberRole: return e.callerNumber;
    case ClientIdRole: return e.clientId;
    case ClientNameRole: return e.clientName;
    case ClearedNumberRole: return e.clearedNumber;
    case ContactIdRole: return contactIdValue(e);
    case UniqueIdRole: return e.uniqueId;
    case HasDetailsRole: return e.hasDetails;
    case SeparatorAboveRole: return e.separatorAbove;
    case CardDateRole: return e.cardDate;
    case CardIconRole: return e.cardIcon;
    case CalldateRole: return e.calldate;
    default: return {};
    }
}

CallHistoryRow CallHistoryEntriesModel::rowAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return {};
    const CallHistoryEntry& e = entries_[static_cast<std::size_t>(index)];
    if (e.isHeader)
        return {};
    return {e.uniqueId,
            e.callerNumber,
            e.clientId,
            e.clientName,
            contactIdValue(e),
            e.status,
            e.name,
            e.number,
            e.cardDate,
            e.cardIcon,
            e.calldate,
            e.schemeName};
}

QHash<int, QByteArray> CallHistoryEntriesModel::roleNames() const
{
    return {{IsHeaderRole, "isHeader"},     {TitleRole, "title"},         {RowKeyRole, "rowKey"},
            {NameRole, "name"},             {NumberRole, "number"},       {FailedRole, "failed"},
            {DetailRole, "detail"},         {TimeRole, "time"},           {TypeIconRole, "typeIcon"},
            {StatusRole, "status"},         {CallerNumberRole, "callerNumber"}, {ClientIdRole, "clientId"},
            {ClientNameRole, "clientName"}, {ClearedNumberRole, "clearedNumber"}, {ContactIdRole, "contactId"},
            {UniqueIdRole, "uniqueId"},     {HasDetailsRole, "hasDetails"}, {SeparatorAboveRole, "separatorAbove"},
            {CardDateRole, "cardDate"},     {CardIconRole, "cardIcon"},
            {CalldateRole, "calldate"}};
}

void CallHistoryEntriesModel::setEntries(std::vector<CallHistoryEntry> entries)
{
    if (entries == entries_)
        return;
    const bool grew = entries.size() > entries_.size() &&
                      std::equal(entries_.begin(), entries_.end(), entries.begin());
    if (grew) {
        beginInsertRows({}, static_cast<int>(entries_.size()), static_cast<int>(entries.size()) - 1);
        entries_ = std::move(entries);
        endInsertRows();
    } else {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }
    const int calls = static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                                     [](const CallHistoryEntry& e) { return !e.isHeader; }));
    if (calls != callCount_) {
        callCount_ = calls;
        emit countChanged();
    }
}

void CallHistoryEntriesModel::appendEntries(std::vector<CallHistoryEntry> more)
{
    if (more.empty())
        return;
    const int calls = static_cast<int>(std::count_if(more.begin(), more.end(),
                                                     [](const CallHistoryEntry& e) { return !e.isHeader; }));
    beginInsertRows({}, static_cast<int>(entries_.size()), static_cast<int>(entries_.size() + more.size()) - 1);
    entries_.insert(entries_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
    if (calls != 0) {
        callCount_ += calls;
        emit countChanged();
    }
}

} // namespace tvy

#include "moc_call_history_entries_model.cpp"
