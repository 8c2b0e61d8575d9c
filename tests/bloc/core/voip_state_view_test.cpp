// The call engine's state as the views read it: list models kept by row
// edits, and change signals that keep the auto-answer countdown apart.

#include "bloc/core/call_bars.h"
#include "bloc/core/call_list_model.h"
#include "bloc/core/voip_state_view.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace tvy::test {
namespace {

// The number follows from the id, so "a" has "+1a"; fields not set here keep their defaults, which
// several expectations below rely on.
ExtendedCall callOf(const std::string& id, ExtendedCallStatuses status = ExtendedCallStatuses::progress)
{
    ExtendedCall c;
    c.id = id;
    c.number = "+1" + id;
    c.extendedStatus = status;
    return c;
}

// The tests expect rows in the order of the put() calls, so the order of the vector is part of
// each case.
CallMap tableOf(const std::vector<ExtendedCall>& calls)
{
    CallMap m;
    for (const auto& c : calls)
        m.put(c);
    return m;
}

// The model's edits as short texts: "+i" inserted, "-i" removed, "i>j"
// moved, "~i" changed, "reset".
struct EditLog {
    QObject context; // the connections end with the log
    explicit EditLog(CallListModel& m)
    {
        // Only the first row of a range is logged: two rows inserted by one signal would give a
        // single "+1", while "+1", "+2" means two separate insertions.
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int f, int) { edits.push_back("+" + std::to_string(f)); });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int f, int) { edits.push_back("-" + std::to_string(f)); });
        // Qt gives the destination as the row before which the moved one lands, counted before the
        // move, so "1>0" puts the second row first.
        QObject::connect(&m, &QAbstractItemModel::rowsMoved, &context, [this](const QModelIndex&, int f, int, const QModelIndex&, int to) {
            edits.push_back(std::to_string(f) + ">" + std::to_string(to));
        });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& a, const QModelIndex&) { edits.push_back("~" + std::to_string(a.row())); });
        QObject::connect(&m, &QAbstractItemModel::modelReset, &context, [this] { edits.push_back("reset"); });
    }
    std::vector<std::string> edits;
};

std::vector<std::string> idsOf(const CallListModel& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.rowCount(); ++i)
        out.push_back(m.data(m.index(i), CallListModel::IdRole).toString().toStdString());
    return out;
}

// One model lives through all the steps, so each step's edits are the difference from the table of
// the step before, and reordering the steps changes what they should log.
TEST(CallListModelTest, NewTablesArriveAsRowEdits)
{
    CallListModel model;
    // Checks the model's signals and indexes against its contents during each edit, and aborts the
    // test on the first inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    using S = ExtendedCallStatuses;
    struct Step {
        const char* name;
        std::vector<ExtendedCall> table;
        std::string active;
        std::vector<std::string> edits;
    };
    // Rows are compared by call id. Going from a, c to c, a is one move, "1>0", not a removal and
    // an insertion. When the active call changes from a to c, both rows change, c at 0 and a at 1.
    // Emptying the table removes from the end, hence "-1" before "-0".
    const Step steps[] = {
        {"first call rings", {callOf("a", S::init)}, "", {"+0"}},
        {"the same table", {callOf("a", S::init)}, "", {}},
        {"answered and active", {callOf("a", S::connecting)}, "a", {"~0"}},
        {"two more", {callOf("a", S::connecting), callOf("b"), callOf("c")}, "a", {"+1", "+2"}},
        {"the middle one ends", {callOf("a", S::connecting), callOf("c")}, "a", {"-1"}},
        {"the first goes last", {callOf("c"), callOf("a", S::connecting)}, "a", {"1>0"}},
        {"active moves", {callOf("c"), callOf("a", S::connecting)}, "c", {"~0", "~1"}},
        {"all gone", {}, "", {"-1", "-0"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A new log for each step, so edits of earlier steps are not counted again.
        EditLog log(model);
        model.update(tableOf(step.table), step.active);
        EXPECT_EQ(log.edits, step.edits);
        std::vector<std::string> want;
        for (const auto& c : step.table)
            want.push_back(c.id);
        EXPECT_EQ(idsOf(model), want);
        // With no active call the id is empty and equals none of the rows' ids, so each row must
        // say false.
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.data(model.index(i), CallListModel::ActiveRole).toBool(), want[std::size_t(i)] == step.active);
    }
}

TEST(CallListModelTest, RolesReachQmlByName)
{
    CallListModel model;
    ExtendedCall c = callOf("x", ExtendedCallStatuses::busy);
    c.extendedType = ExtendedCallTypes::incoming;
    c.clientName = "Ann";
    model.update(tableOf({c}), "x");
    // Roles are found by name, as a delegate finds them. QHash::key() gives 0 for a name that is
    // not there, so a renamed role would read the display role instead of failing at the lookup.
    const auto names = model.roleNames();
    const QModelIndex i = model.index(0);
    EXPECT_EQ(model.data(i, names.key("number")).toString(), "+1x");
    EXPECT_EQ(model.data(i, names.key("status")).value<CallListModel::CallStatus>(), CallListModel::CallStatus::Busy);
    EXPECT_EQ(model.data(i, names.key("callType")).value<CallListModel::CallType>(), CallListModel::CallType::Incoming);
    EXPECT_EQ(model.data(i, names.key("clientName")).toString(), "Ann");
    // The call has no contact set, and the role reports that as -1 rather than as an invalid
    // value.
    EXPECT_EQ(model.data(i, names.key("contactId")).toLongLong(), -1);
    // Busy counts as finished though the call never started, and its duration is 0.
    EXPECT_TRUE(model.data(i, names.key("finished")).toBool());
    EXPECT_FALSE(model.data(i, names.key("held")).toBool());
    EXPECT_EQ(model.data(i, names.key("phase")).toInt(), int(CallBars::RowPhase::Duration));
    EXPECT_EQ(model.data(i, names.key("duration")).toInt(), 0);
    // Without a namer of the list's place a call goes by its client, else
    // its number; with one, by what the place says.
    EXPECT_EQ(model.data(i, names.key("name")).toString(), "Ann");
    // The id stays "x", so the update changes row 0 in place and the index i taken above can still
    // be used.
    c.clientName.reset();
    model.update(tableOf({c}), "x");
    EXPECT_EQ(model.data(i, names.key("name")).toString(), "+1x");
    model.update(tableOf({c}), "x", [](const ExtendedCall& call) { return QString::fromStdString("Line " + call.id); });
    EXPECT_EQ(model.data(i, names.key("name")).toString(), "Line x");
    // The active call's map carries the same names.
    const QVariantMap map = CallListModel::toMap(c, true);
    EXPECT_EQ(map.value("callId").toString(), "x");
    EXPECT_TRUE(map.value("active").toBool());
}

// The bars' durations move with the engine's ticks while the call table
// stays the same: each update rereads the clock and changes only the rows
// whose duration moved.
TEST(CallListModelTest, ADurationThatMovesChangesItsRow)
{
    FakeClock clock;
    // The clock is set globally and points to a local object, so it must be taken back with
    // setClock(nullptr) before this test returns.
    setClock(&clock);
    const auto nowMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.systemNow().time_since_epoch()).count();
    };
    ExtendedCall talking = callOf("a");
    // The start is in milliseconds since the epoch of the fake clock, while the duration role is
    // in whole seconds: advancing by 1000 ms gives 1.
    talking.callStart = nowMs();
    const ExtendedCall ringing = callOf("b", ExtendedCallStatuses::init);
    CallListModel model;
    model.update(tableOf({talking, ringing}), "a");
    // Made after the first update, so the two insertions are not in the log.
    EditLog log(model);
    clock.advance(Millis(1000));
    // The same table again: only the clock has moved. Row 0 has a start time and changes; row 1 is
    // still ringing without one and must stay quiet.
    model.update(tableOf({talking, ringing}), "a");
    EXPECT_EQ(log.edits, std::vector<std::string>{"~0"});
    EXPECT_EQ(model.data(model.index(0), CallListModel::DurationRole).toInt(), 1);
    // The clock stands still here, so the log keeps its single entry.
    model.update(tableOf({talking, ringing}), "a");
    EXPECT_EQ(log.edits, std::vector<std::string>{"~0"});
    setClock(nullptr);
}

TEST(VoIPStateViewTest, TheCountdownIsSignalledApartFromTheRest)
{
    VoIPStateView view;
    QSignalSpy changed(&view, &VoIPStateView::changed);
    QSignalSpy countdown(&view, &VoIPStateView::autoAnswerChanged);
    VoIPState s;
    // A default state equals what a new view holds, so it must not signal.
    view.update(s);
    EXPECT_EQ(changed.count(), 0); // nothing new

    struct Case {
        const char* name;
        std::function<void(VoIPState&)> edit;
        int changed;
        int countdown;
    };
    // Each edit applies to the same state, so the cases build on one another, and the last two
    // numbers are the expected signals of changed and of the countdown. A tick from 0.25 to 0.5
    // together with a new call gives one of each.
    const Case cases[] = {
        {"countdown ticks", [](VoIPState& v) { v.autoAnswerProgress = 0.25; }, 0, 1},
        {"countdown starts on a call", [](VoIPState& v) { v.autoAnswerCallId = "a"; }, 0, 1},
        {"registered", [](VoIPState& v) { v.kamailioRegistrationStatus = KamailioRegistrationStatus::registered; }, 1, 0},
        {"a call and a tick", [](VoIPState& v) {
             v.calls.put(callOf("a"));
             v.autoAnswerProgress = 0.5;
         }, 1, 1},
        {"nothing", [](VoIPState&) {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spies are emptied before the update, so each case counts only its own signals.
        changed.clear();
        countdown.clear();
        c.edit(s);
        view.update(s);
        EXPECT_EQ(changed.count(), c.changed);
        EXPECT_EQ(countdown.count(), c.countdown);
    }
    // Read after the last case, so these are the sums of the edits: registered, call "a" counting
    // down at 0.5, one call in the table.
    EXPECT_TRUE(view.registered());
    EXPECT_EQ(view.autoAnswerCallId(), "a");
    EXPECT_EQ(view.autoAnswerProgress(), 0.5);
    EXPECT_EQ(view.calls()->rowCount(), 1);

    // The active call, the calls being set up, the transport and the agent's flags.
    s.activeCall = callOf("a");
    // The call is now in both tables, and each table has a list model of its own.
    s.callingCalls.put(callOf("a"));
    s.kamailioTransportStatus = KamailioTransportStatus::connected;
    // The first field alone makes the view report managed auto-answer; the two others stay unset.
    s.user.autoAnswerManagedSettings = AutoAnswerManagedSettings{true, std::nullopt, std::nullopt};
    s.user.hasAccessToPowerDialer = true;
    view.update(s);
    EXPECT_TRUE(view.hasActiveCall());
    EXPECT_EQ(view.activeCall().value("number").toString(), "+1a");
    // Call "a" was already row 0, so the new active call must reach the existing row.
    EXPECT_TRUE(view.calls()->data(view.calls()->index(0), CallListModel::ActiveRole).toBool());
    EXPECT_EQ(view.callingCalls()->rowCount(), 1);
    EXPECT_EQ(view.transport(), VoIPStateView::Transport::Connected);
    EXPECT_TRUE(view.managedAutoAnswer());
    EXPECT_TRUE(view.powerDialerAvailable());
    EXPECT_FALSE(view.wrapUpTime());
}

} // namespace
} // namespace tvy::test
