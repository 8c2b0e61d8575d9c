/*
 * Checks how a controller signs up for app lifecycle, internet and service event callbacks when it
 * starts, and how closing or destroying it cuts them off. A small controller writes each callback
 * into a list, and a provider notes what was registered before it. The lifecycle and internet
 * registries are shared by the whole process, while the provider belongs to one test, so
 * controllers must be closed or destroyed before the fixture is torn down. Further tests cover a
 * failing listener, the log lines, and reading a dialog id from a service message.
 */
#include "bloc/bloc/abstract_events_bloc.h"
#include "data_providers/events/base_events_data_provider.h"
#include "support/captured_log.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tvy;

namespace {

// The controller needs a state type, but these tests look only at callbacks. With no fields, two
// values are equal at any time.
struct Plain {
    bool operator==(const Plain&) const = default;
};

// Records, at the moment the events record is registered, what was in place.
class RecordingProvider : public BaseEventsDataProvider {
public:
    // Takes the counts of the other two registries before passing the listener on. They are totals
    // for the process, so the expected value of 1 relies on no earlier controller being left
    // registered.
    void addListener(std::shared_ptr<EventsListener> listener) override
    {
        order.push_back(std::string("events after lifecycle=") +
                        std::to_string(appLifecycleListeners().records().size()) +
                        " internet=" + std::to_string(internetConnectionListeners().records().size()));
        BaseEventsDataProvider::addListener(std::move(listener));
    }
    std::vector<std::string> order;
};

class ChatBloc : public AbstractEventsBloc<Plain> {
public:
    // Keeps a reference to the caller's list, so the list must outlive the controller. The name
    // tells several controllers apart in that one list.
    ChatBloc(EventsListenerRegistrar& events, std::vector<std::string>& calls, std::string name, bool failChat = false)
        : AbstractEventsBloc(events, Plain{}), calls_(calls), name_(std::move(name)), failChat_(failChat)
    {
    }

    void onResumedLifecycle() override { calls_.push_back(name_ + ":resumed"); }
    void onInternetOffline() override { calls_.push_back(name_ + ":offline"); }
    void onIPAddressChanged() override { calls_.push_back(name_ + ":ip"); }
    void onNetworkChanged() override { calls_.push_back(name_ + ":network"); }
    void onChatMessage(const MessengerWSSDialogChat& m) override
    {
        // Throws before anything is noted, so a failed callback leaves no entry.
        if (failChat_)
            throw std::runtime_error("chat failed");
        calls_.push_back(name_ + ":chat " + m.dialogId);
    }

private:
    std::vector<std::string>& calls_;
    std::string name_;
    bool failChat_;
};

class ListenerBasesTest : public ::testing::Test {
protected:
    // Runs after the controllers local to a test body are gone. A record left in a shared registry
    // would otherwise be called in the tests that follow.
    void TearDown() override
    {
        EXPECT_TRUE(appLifecycleListeners().records().empty());
        EXPECT_TRUE(internetConnectionListeners().records().empty());
    }

    // Sends one event of each kind, one kind after the other. With several controllers the calls
    // are therefore grouped by kind: first each one's resumed, then each one's offline, then the
    // chat messages.
    void dispatchAll()
    {
        appLifecycleListeners().dispatch(AppLifecycleState::resumed);
        internetConnectionListeners().notifyReachability(false);
        provider.listeners().dispatch("test", "onData:listeners data:", [](EventsListener& r) {
            r.onChatMessage(MessengerWSSDialogChat{"d1", "", 0});
        });
    }

    RecordingProvider provider;
    std::vector<std::string> calls;
};

TEST_F(ListenerBasesTest, StartRegistersTheThreeRecordsInOrderAndHandlersHearThem)
{
    auto bloc = makeBloc<ChatBloc>(provider, calls, "a");
    // Lifecycle and internet records were in place when the events record came.
    EXPECT_EQ(provider.order, std::vector<std::string>{"events after lifecycle=1 internet=1"});
    // The registries are searched by the record's address, so the controller must hand out the
    // same record that it registered.
    EXPECT_TRUE(appLifecycleListeners().records().contains(bloc->lifecycleListener().get()));
    EXPECT_TRUE(internetConnectionListeners().records().contains(bloc->internetListener().get()));
    EXPECT_TRUE(provider.listeners().contains(bloc->eventsListener().get()));

    bloc->start(); // a second start registers nothing more
    EXPECT_EQ(provider.listeners().size(), 1u);

    dispatchAll();
    internetConnectionListeners().notifyNetworkChanged(true);
    internetConnectionListeners().notifyNetworkChanged(false);
    // Two network notifications give two network calls but a single ip call. The ip call comes
    // ahead of both, so it belongs to the notification passed true.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:resumed", "a:offline", "a:chat d1", "a:ip", "a:network",
                                               "a:network"}));
    (void)bloc->close();
}

TEST_F(ListenerBasesTest, ClosedControllerReceivesNoCallback)
{
    auto bloc = makeBloc<ChatBloc>(provider, calls, "a");
    // Someone holding on to the records (a dispatch under way) cannot reach
    // the controller either once it closed.
    auto lifecycle = bloc->lifecycleListener();
    auto events = bloc->eventsListener();

    auto closing = bloc->close();
    // Closing is finished without running the event loop, so the records are already gone when the
    // next line looks.
    EXPECT_TRUE(closing.isDone());
    EXPECT_TRUE(provider.listeners().empty());
    dispatchAll();
    // Called on the records themselves, past the registries. Being unregistered is not enough
    // here: a closed controller's records must have stopped forwarding.
    lifecycle->onResumed();
    events->onChatMessage(MessengerWSSDialogChat{"d2", "", 0});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bloc->lifecycleListener(), lifecycle); // kept, not recreated
}

TEST_F(ListenerBasesTest, DestroyedControllerLeavesNoRecordBehind)
{
    // Declared outside the block so that the record outlives its controller. A callback made
    // through it must not reach the destroyed object.
    std::shared_ptr<EventsListener> events;
    {
        // Never closed, so leaving the block is all that can take its records out of the
        // registries.
        auto bloc = makeBloc<ChatBloc>(provider, calls, "a");
        events = bloc->eventsListener();
    }
    EXPECT_TRUE(provider.listeners().empty());
    events->onChatMessage(MessengerWSSDialogChat{"d3", "", 0});
    dispatchAll();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListenerBasesTest, FailingControllerDoesNotStopTheNext)
{
    auto a = makeBloc<ChatBloc>(provider, calls, "a");
    auto b = makeBloc<ChatBloc>(provider, calls, "b", /*failChat=*/true);
    auto c = makeBloc<ChatBloc>(provider, calls, "c");
    dispatchAll();
    // The second controller's chat entry is missing, yet the third one's follows. The exception is
    // held back for that one listener and the dispatch goes on.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:resumed", "b:resumed", "c:resumed", "a:offline", "b:offline",
                                               "c:offline", "a:chat d1", "c:chat d1"}));
    (void)b->close();
    calls.clear();
    provider.listeners().dispatch("test", "x", [](EventsListener& r) { r.onChatMessage({"d4", "", 0}); });
    // The remaining two still hear messages, in the order they registered, after the one between
    // them was taken out.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:chat d4", "c:chat d4"}));
    (void)a->close();
    (void)c->close();
}

TEST_F(ListenerBasesTest, LogsConstructionAndCloseSteps)
{
    // Set up before the controller is built, as the constructor's line is among those expected.
    test::CapturedLog log;
    auto bloc = makeBloc<ChatBloc>(provider, calls, "a");
    (void)bloc->close();
    // Keeps lines that start with the controller's name and those about adding or removing a
    // listener, as other lines may be logged too. The filter would let the lifecycle registry's
    // add and remove lines through, so the expected list also says that it logs none.
    std::vector<std::string> own;
    for (const auto& m : log.messages())
        if (m.rfind("ChatBloc:", 0) == 0 || m.find(":addListener") != std::string::npos ||
            m.find(":removeListener") != std::string::npos)
            own.push_back(m);
    EXPECT_EQ(own, (std::vector<std::string>{
                       "ChatBloc:constructor",
                       "ChatBloc:addListeners",
                       "InternetConnectionListeners:addListener",
                       "RecordingProvider:addListener",
                       "ChatBloc:close",
                       "ChatBloc:removeListeners",
                       "InternetConnectionListeners:removeListener",
                       "RecordingProvider:removeListener",
                   }));
}

TEST_F(ListenerBasesTest, RegistryLogsAFailingCallbackUnderItsName)
{
    test::CapturedLog log;
    // A record made by hand, with no controller behind it, so the test itself has to remove it
    // again or `TearDown` would find it.
    auto failing = std::make_shared<AppLifecycleListener>();
    failing->onPaused = [] { throw std::runtime_error("paused failed"); };
    appLifecycleListeners().addListener(failing);
    // The exception must not come out of this call. It ends up in the log as an error that names
    // the registry and the callback.
    appLifecycleListeners().dispatch(AppLifecycleState::paused);
    appLifecycleListeners().removeListener(failing);
    const auto errors = log.containing("AppLifecycleListeners:onPaused  ERROR: paused failed");
    // Exactly one line is required before the first is read, both to catch a double report and to
    // keep the index valid.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[E]"), std::string::npos) << errors[0];
}

TEST_F(ListenerBasesTest, FrozenDialogReturnedDialogId)
{
    using J = nlohmann::ordered_json;
    struct Case {
        const char* message;
        std::optional<std::string> id;
    };
    // A number is turned into text, so 42 gives "42", while a blank, null or missing id gives
    // none. `text` is looked at only when `data` is not a map, and messages of an unexpected
    // shape, such as an array, give none instead of throwing.
    const Case cases[] = {
        {R"({"data":{"dialog_id":42}})", "42"},
        {R"({"data":{"dialog_id":"d-7"}})", "d-7"},
        {R"({"data":{"dialog_id":" d-7 "}})", " d-7 "}, // the untrimmed text
        {R"({"data":{"dialog_id":"   "}})", std::nullopt},
        {R"({"data":{"dialog_id":null}})", std::nullopt},
        {R"({"data":{}})", std::nullopt},
        {R"({"data":"x","text":{"dialog_id":"t1"}})", "t1"}, // data not a map: text
        {R"({"data":{"other":1},"text":{"dialog_id":"t1"}})", std::nullopt}, // data is a map: only data
        {R"({"text":"plain"})", std::nullopt},
        {R"([1,2])", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseEventsDataProvider::frozenDialogReturnedDialogId(J::parse(c.message)), c.id) << c.message;
}

} // namespace
