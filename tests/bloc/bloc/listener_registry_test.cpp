#include "app/app_lifecycle_listeners.h"
#include "base/broadcast.h"
#include "base/listener_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tvy;

namespace {

struct Record {
    std::string name;
    std::function<void()> call;
};

TEST(ListenerRegistryTest, DispatchesInOrderOverASnapshot)
{
    ListenerRegistry<Record> registry;
    std::vector<std::string> calls;
    auto record = [&](std::string name, std::function<void()> extra = {}) {
        return std::make_shared<Record>(Record{name, [&calls, name, extra] {
                                                   calls.push_back(name);
                                                   if (extra)
                                                       extra();
                                               }});
    };
    auto c = record("c");
    auto late = record("late");
    auto a = record("a", [&] { registry.add(late); }); // added during a walk: next walk
    auto b = record("b", [&] { registry.remove(c); });  // removed during a walk: not called
    registry.add(a);
    registry.add(b);
    registry.add(c);
    registry.add(nullptr); // ignored

    auto walk = [&] { registry.dispatch("test", "call", [](Record& r) { r.call(); }); };
    walk();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    registry.remove(late);
    walk(); // a adds late again
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    walk();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"})); // the second late waits for the next walk
}

TEST(ListenerRegistryTest, ContainsAThrowingCallback)
{
    ListenerRegistry<Record> registry;
    std::vector<std::string> calls;
    registry.add(std::make_shared<Record>(Record{"a", [&] { calls.push_back("a"); }}));
    registry.add(std::make_shared<Record>(Record{"b", [] { throw std::runtime_error("b failed"); }}));
    registry.add(std::make_shared<Record>(Record{"c", [&] { calls.push_back("c"); }}));
    registry.dispatch("test", "call", [](Record& r) { r.call(); });
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    // Without guards the first failure ends the walk and reaches the caller.
    calls.clear();
    EXPECT_THROW(registry.dispatchUnguarded([](Record& r) { r.call(); }), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST(ListenerRegistryTest, SameRecordTwiceIsHeldTwiceAndRemovedOnceAtATime)
{
    ListenerRegistry<Record> registry;
    int hits = 0;
    auto r = std::make_shared<Record>(Record{"r", [&] { ++hits; }});
    registry.add(r);
    registry.add(r);
    registry.dispatch("test", "call", [](Record& x) { x.call(); });
    EXPECT_EQ(hits, 2);
    EXPECT_TRUE(registry.remove(r));
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_TRUE(registry.remove(r));
    EXPECT_FALSE(registry.remove(r));
    EXPECT_FALSE(registry.remove(nullptr));
}

TEST(ListenerRegistryTest, LifecycleDispatchCallsTheStatesCallback)
{
    AppLifecycleListeners registry;
    std::vector<std::string> calls;
    auto first = std::make_shared<AppLifecycleListener>();
    first->onResumed = [] { throw std::runtime_error("first failed"); };
    auto second = std::make_shared<AppLifecycleListener>();
    second->onResumed = [&] { calls.push_back("resumed"); };
    second->onPaused = [&] { calls.push_back("paused"); };
    registry.addListener(first);
    registry.addListener(second);
    registry.dispatch(AppLifecycleState::resumed);
    registry.dispatch(AppLifecycleState::hidden); // no callback set: skipped
    registry.dispatch(AppLifecycleState::paused);
    EXPECT_EQ(calls, (std::vector<std::string>{"resumed", "paused"}));
}

// A stream walks its subscribers as a registry does, unguarded, and closes
// under a walk.
TEST(ListenerRegistryTest, BroadcastWalksItsSubscribersAsARegistry)
{
    auto stream = std::make_unique<Broadcast<int>>();
    std::vector<std::string> calls;
    std::function<void()> dropB, dropLate;
    auto a = stream->subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (v == 1)
            dropB(); // not called by this walk any more
        if (v == 2)
            dropLate = stream->subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); }); // next value
        if (v == 3)
            stream->close(); // nobody after a hears 3
        if (v == 4)
            throw std::runtime_error("a failed");
    });
    dropB = stream->subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    stream->subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    EXPECT_EQ(stream->subscriberCount(), 3u);

    stream->add(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    stream->add(2);
    stream->add(22);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "a2", "c2", "a22", "c22", "late22"}));
    dropLate();
    dropLate(); // twice is nothing
    EXPECT_EQ(stream->subscriberCount(), 2u);
    EXPECT_THROW(stream->add(4), std::runtime_error) << "a receiver's failure reaches the one who added the value";

    calls.clear();
    stream->add(3);
    EXPECT_EQ(calls, std::vector<std::string>{"a3"});
    EXPECT_TRUE(stream->isClosed());
    EXPECT_EQ(stream->subscriberCount(), 0u);
    stream->subscribe([&](int) { calls.push_back("after close"); })();
    stream->add(5);
    EXPECT_EQ(calls, std::vector<std::string>{"a3"});
    stream.reset();
    a(); // an unsubscriber may outlive its stream
}

} // namespace
