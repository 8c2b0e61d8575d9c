// The drawer's auto-answer switch: the stored value flips at once and goes
// back when the cloud does not take it, also once nobody shows the switch.

#include "bloc/core/auto_answer_switch.h"

#include "platform/async/completer.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tvy::test {
namespace {

// Keeps the settings in memory and lets each test script the cloud's reply: an answer, none, an
// exception or one held back by the gate. The first test runs the switch through the outcomes and
// compares the stored value with what the switch shows. The second holds the reply back, destroys
// the switch and then releases it, to see that the rollback still happens.
struct Store : AutoAnswerStore {
    Settings value;
    std::optional<bool> answer;
    bool throws = false;
    int saves = 0;
    // Holds the cloud's answer until completed.
    std::optional<Completer<void>> gate;
    Settings getSettings() override { return value; }
    Task<void> setSettings(const Settings& s) override
    {
        value = s;
        co_return;
    }
    Task<std::optional<bool>> saveSettingsToCloud() override
    {
        // Counted before the gate, so a save that is still waiting already shows in the count.
        ++saves;
        if (gate)
            co_await *gate;
        if (throws)
            throw std::runtime_error("offline");
        co_return answer;
    }
};

TEST(AutoAnswerSwitchTest, KeepsTheNewValueOnlyWhenTheCloudTookIt)
{
    struct Case {
        const char* name;
        std::optional<bool> answer;
        bool throws;
        bool kept;
    } cases[] = {
        {"saved", true, false, true},
        {"refused", false, false, false},
        {"no answer", std::nullopt, false, false},
        {"failed", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        auto shared = std::make_shared<Store>();
        Store& store = *shared;
        store.answer = c.answer;
        store.throws = c.throws;
        AutoAnswerSwitch toggle(shared);
        EXPECT_FALSE(toggle.on());
        toggle.toggle();
        // The save runs on the event loop, so the outcome can be read only after this.
        processEvents();
        EXPECT_FALSE(toggle.saving()) << c.name;
        EXPECT_EQ(store.value.autoAnswerSettings.isEnabled, c.kept) << c.name;
        EXPECT_EQ(toggle.on(), c.kept) << c.name;
    }
}

TEST(AutoAnswerSwitchTest, PutsTheOldValueBackAfterTheSwitchIsGone)
{
    // The test keeps its own share of the store, so it can still read the value after the switch
    // is gone.
    auto shared = std::make_shared<Store>();
    Store& store = *shared;
    store.answer = false;
    store.gate.emplace();
    auto toggle = std::make_unique<AutoAnswerSwitch>(shared);
    toggle->toggle();
    processEvents();
    EXPECT_TRUE(toggle->saving());
    EXPECT_TRUE(store.value.autoAnswerSettings.isEnabled);
    toggle->toggle(); // ignored while saving
    EXPECT_EQ(store.saves, 1);
    toggle.reset();
    // The refusal arrives only now, with no switch left, and the stored value must still go back
    // to off.
    store.gate->complete();
    processEvents();
    EXPECT_FALSE(store.value.autoAnswerSettings.isEnabled);
}

} // namespace
} // namespace tvy::test
