#pragma once

// A call table of the call engine as a list for the views (the call bars,
// the call screen): one row per call in the table's order. A new table is
// applied as row edits (inserts, removals, moves, changed rows), so a
// delegate of a call that stays keeps its place and its state. What moves
// without the table (the duration, the session's hold) is read at each
// update, so a row changes with every state of the engine that moves it.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/voip/voip_state.h"
#endif

#include <functional>
#include <string>
#include <vector>

namespace tvy {

class CallListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the call engine's view")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NumberRole,
        StatusRole, // a CallStatus
        TypeRole,   // a CallType
        FromRole,
        ToRole,
        CallStartRole, // ms since the epoch; 0 before the conversation
        ClientIdRole,
        ClientNameRole,
        OrganizationsRole,
        ContactIdRole, // -1: none
        MutedRole,
        AutocallbackRole,
        ActiveRole, // the engine's active call
        FinishedRole,
        HeldRole,     // the call's SIP session is on hold here
        PhaseRole,    // a CallBars::RowPhase: what the row says besides the duration
        DurationRole, // seconds in conversation
        NameRole,     // the name the list's place shows (see update)
    };
    Q_ENUM(Role)
    enum class CallStatus { Init, Connecting, Progress, Busy, Declined, Ended };
    Q_ENUM(CallStatus)
    enum class CallType { Incoming, Outgoing, PowerDialer, ListenIn };
    Q_ENUM(CallType)

    explicit CallListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // How the list's place names a call; none: by its client, its CRM data,
    // else its number.
    using Namer = std::function<QString(const ExtendedCall&)>;

    // Makes the rows those of `calls`; `activeId` marks the active call.
    void update(const CallMap& calls, const std::string& activeId, const Namer& name = {});
    // The roles of one call by their names (the active call's map).
    static QVariantMap toMap(const ExtendedCall& call, bool active);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        ExtendedCall call;
        bool active = false;
        bool held = false;
        int duration = 0;
        QString name;
        bool operator==(const Row&) const = default;
    };
    static Row rowOf(const ExtendedCall& call, bool active, const Namer& name);
    static QVariant value(const Row& row, int role);
    static const QHash<int, QByteArray>& roles();
    std::vector<Row> rows_;
};

} // namespace tvy
