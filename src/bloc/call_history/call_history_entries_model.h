#pragma once

// The entries of one history list: a day header (no header for today) and
// the rows of that day, each with the key that keeps its open state across
// rebuilds. A row carries what the view shows, already worked out: the name
// by the shared display rule, the number on a second line only when a name
// is shown, the colour of a failed own call, the type icon and the contact
// id for the contact actions.

#include "bloc/call_history/call_history_row.h"
#include "models/call_history/call_abstract.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tvy {

class TelephonyDataStoreRepository;

struct CallHistoryEntry {
    bool isHeader = false;
    QString title;      // the day title of a header
    QString rowKey;
    QString name;
    QString number;     // formatted caller number; "" when not shown
    bool failed = false;
    QString detail;     // duration (own calls) or scheme name
    QString time;       // "HH:mm"
    QString typeIcon;   // picture name under call_statuses_and_types
    QString status;
    QString callerNumber;
    QString clientId;
    QString clientName;
    QString clearedNumber;
    std::optional<std::int64_t> contactId;
    QString uniqueId;
    bool hasDetails = false;
    bool separatorAbove = false; // the entry before is a row too
    // The call card's date line ("" when the call date does not read) and
    // its direction picture (an incoming call that failed or was missed
    // shows "incoming_failed").
    QString cardDate;
    QString cardIcon;
    // The call's date as the service wrote it (the AI call page shows it).
    QString calldate;
    // The AI voice agent's scheme that took the call ("" in the other lists).
    QString schemeName;

    bool operator==(const CallHistoryEntry&) const = default;
};

// The list kind decides the row keys, the last line and the failure colour.
enum class CallsListType { my, missed, aiVoiceAgent };

// The entries of a list, newest first as given. `storedName` gives the
// telephony store's name and contact id for a caller number.
struct StoredParty {
    QString name;
    std::optional<std::int64_t> contactId;
};
using StoredPartyLookup = std::function<StoredParty(const QString& callerNumber)>;
std::vector<CallHistoryEntry> buildCallHistoryEntries(CallsListType type, const std::vector<CallAbstract>& calls,
                                                      const StoredPartyLookup& stored);

// Makes the entries of one list call by call and remembers where it stopped
// (the last day, the row count, the unique ids seen), so that calls appended
// to the list (the next page) cost their own rows only and come out as a
// build of the whole list would make them.
class CallHistoryEntriesBuilder {
public:
    CallHistoryEntriesBuilder(CallsListType type, StoredPartyLookup stored)
        : type_(type), stored_(std::move(stored))
    {
    }
    // Appends the entries of `calls` to `entries`, which holds what this
    // builder made so far.
    void append(const std::vector<CallAbstract>& calls, std::vector<CallHistoryEntry>& entries);

private:
    CallsListType type_;
    StoredPartyLookup stored_;
    std::optional<QDateTime> lastDay_;
    std::unordered_map<QString, int> seen_;
    int position_ = 0;
};

class CallHistoryEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list of the history's controller")
    Q_PROPERTY(int callCount READ callCount NOTIFY countChanged)
public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        TitleRole,
        RowKeyRole,
        NameRole,
        NumberRole,
        FailedRole,
        DetailRole,
        TimeRole,
        TypeIconRole,
        StatusRole,
        CallerNumberRole,
        ClientIdRole,
        ClientNameRole,
        ClearedNumberRole,
        ContactIdRole,
        UniqueIdRole,
        HasDetailsRole,
        SeparatorAboveRole,
        CardDateRole,
        CardIconRole,
        CalldateRole,
    };

    explicit CallHistoryEntriesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Unchanged entries change nothing; entries that only grew at the end
    // are inserted (the list keeps its place while paging); anything else
    // resets the model.
    void setEntries(std::vector<CallHistoryEntry> entries);
    // Entries after the last one.
    void appendEntries(std::vector<CallHistoryEntry> more);
    const std::vector<CallHistoryEntry>& entries() const { return entries_; }
    int callCount() const { return callCount_; }
    // The call of the entry at `index`, for the page its row opens; an empty
    // row for a day header or an index out of the list.
    Q_INVOKABLE tvy::CallHistoryRow rowAt(int index) const;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<CallHistoryEntry> entries_;
    int callCount_ = 0;
};

} // namespace tvy
