// The call hotkeys' service over a fake desktop facility, and the labels of
// key codes.

#include "services/hotkeys/hotkey_service.h"
#include "services/hotkeys/hotkey_utils.h"

#include "fake_global_hotkeys.h"
#include "support/captured_log.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <set>

namespace tvy::test {
namespace {

constexpr std::uint32_t kA = 0x70004, kD = 0x70007, kK = 0x7000E;

class HotkeyServiceTest : public ::testing::Test {
protected:
    HotkeyServiceTest()
    {
        auto fake = std::make_unique<FakeGlobalHotkeys>();
        platform = fake.get();
        service = std::make_unique<HotkeyService>([this] { return settings; }, std::move(fake));
    }
    void initialise() { await(service->ensureInitialized()); }
    void registerBoth()
    {
        EXPECT_TRUE(await(service->registerCallPickupHotkey([this] { ++pickups; })));
        EXPECT_TRUE(await(service->registerCallDeclineEndHotkey([this] { ++declines; })));
    }
    int countLines(const CapturedLog& log, std::string_view text)
    {
        return int(std::count_if(log.lines.begin(), log.lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    HotkeysSettings settings;
    FakeGlobalHotkeys* platform = nullptr;
    std::unique_ptr<HotkeyService> service;
    int pickups = 0;
    int declines = 0;
};

TEST_F(HotkeyServiceTest, RegistersCtrlShiftCombinationsOnceInitialised)
{
    // Before the initialisation nothing is held: a later re-registration
    // registers nothing either.
    EXPECT_FALSE(await(service->registerCallPickupHotkey([this] { ++pickups; })));
    initialise();
    EXPECT_EQ(platform->clears, 1) << "an earlier window's keys are cleared";
    await(service->reRegisterHotkeys());
    EXPECT_TRUE(platform->registered.empty());

    registerBoth();
    ASSERT_EQ(platform->usages(), (std::vector<std::uint32_t>{kA, kD}));
    for (const auto& [id, r] : platform->registered) {
        EXPECT_TRUE(r.key.control && r.key.shift && r.key.systemWide);
        const QUuid uuid = QUuid::fromString(QString::fromStdString(id));
        EXPECT_EQ(uuid.version(), QUuid::Random) << id;
    }
    // A second initialisation does nothing.
    initialise();
    EXPECT_EQ(platform->clears, 1);
}

TEST_F(HotkeyServiceTest, APressCallsBackOnlyWhileSwitchedOnInTheSettings)
{
    initialise();
    registerBoth();
    CapturedLog log;
    // Off by default: only the log hears of it.
    EXPECT_TRUE(platform->press(kA));
    EXPECT_TRUE(platform->press(kD));
    EXPECT_EQ(pickups + declines, 0);
    EXPECT_TRUE(log.contains("Call pickup hotkey is disabled in settings"));
    EXPECT_TRUE(log.contains("Call decline/end hotkey is disabled in settings"));
    // Switched on: takes effect at the next press, no new registration.
    settings.isAcceptCallEnabled = true;
    EXPECT_TRUE(platform->press(kA));
    EXPECT_TRUE(platform->press(kD));
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(declines, 0);
    settings.isDeclineEndCallEnabled = true;
    EXPECT_TRUE(platform->press(kD));
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(platform->identifiers.size(), 2u);
}

TEST_F(HotkeyServiceTest, AChangedKeyTakesEffectAtTheReRegistration)
{
    settings.isAcceptCallEnabled = true;
    initialise();
    registerBoth();
    settings.acceptCallKeyCode = kK;
    EXPECT_TRUE(platform->press(kA)) << "still A until registered again";
    await(service->reRegisterHotkeys());
    EXPECT_EQ(platform->usages(), (std::vector<std::uint32_t>{kD, kK}));
    EXPECT_FALSE(platform->press(kA));
    EXPECT_TRUE(platform->press(kK));
    EXPECT_EQ(pickups, 2);
    EXPECT_EQ(service->pickupUsage(), kK);
    EXPECT_EQ(platform->identifiers.size(), 4u) << "each registration has an identifier of its own";
    EXPECT_EQ(std::set<std::string>(platform->identifiers.begin(), platform->identifiers.end()).size(), 4u);

    // After unregisterAll the callbacks are gone: nothing comes back.
    await(service->unregisterAll());
    EXPECT_TRUE(platform->registered.empty());
    await(service->reRegisterHotkeys());
    EXPECT_TRUE(platform->registered.empty());
}

TEST_F(HotkeyServiceTest, AnInvalidKeyCodeFallsBackToTheDefaultWithAWarning)
{
    struct Case {
        std::int64_t accept;
        std::int64_t declineEnd;
        std::vector<std::uint32_t> registered;
        int warnings;
    };
    const Case cases[] = {
        {0, 0, {kA, kD}, 2},
        {0x70003, kK, {kA, kK}, 1},
        {-5, 0x70027, {kA, 0x70027}, 1},
        {kK, kA, {kA, kK}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        auto fake = std::make_unique<FakeGlobalHotkeys>();
        platform = fake.get();
        settings.acceptCallKeyCode = c.accept;
        settings.declineEndCallKeyCode = c.declineEnd;
        service = std::make_unique<HotkeyService>([this] { return settings; }, std::move(fake));
        initialise();
        CapturedLog log;
        registerBoth();
        EXPECT_EQ(platform->usages(), c.registered);
        EXPECT_EQ(countLines(log, "invalid key code"), c.warnings);
        if (c.accept == 0)
            EXPECT_TRUE(log.contains("registerCallPickupHotkey: invalid key code 0, using default keyA"));
    }
}

TEST_F(HotkeyServiceTest, FailuresAreLoggedAndTriedAgainAtTheNextReRegistration)
{
    initialise();
    platform->failRegister = true;
    {
        CapturedLog log;
        EXPECT_FALSE(await(service->registerCallPickupHotkey([this] { ++pickups; })));
        EXPECT_TRUE(log.contains("held by another program"));
    }
    EXPECT_TRUE(platform->registered.empty());
    platform->failRegister = false;
    await(service->reRegisterHotkeys());
    EXPECT_EQ(platform->usages(), (std::vector<std::uint32_t>{kA}));
}

TEST_F(HotkeyServiceTest, WithoutTheDesktopFacilityOrItsClearingItStaysUninitialised)
{
    {
        CapturedLog log;
        HotkeyService none([this] { return settings; }, nullptr, "no system-wide keys on the \"offscreen\" platform");
        await(none.ensureInitialized());
        EXPECT_FALSE(none.isInitialized());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("ensureInitialized: is not current platform compliant"), std::string::npos);
        EXPECT_NE(log.lines[0].find("offscreen"), std::string::npos);
    }
    platform->failClear = true;
    initialise();
    EXPECT_FALSE(service->isInitialized());
    EXPECT_FALSE(await(service->registerCallPickupHotkey([] {})));
    EXPECT_TRUE(platform->registered.empty());
}

TEST(HotkeyUtils, LabelsOfKeyCodes)
{
    struct Case {
        std::int64_t code;
        const char* label;
    };
    const Case cases[] = {
        {0x70004, "A"},        {0x7000E, "K"},      {0x7001D, "Z"},        {0x7001E, "1"},     {0x70026, "9"},
        {0x70027, "0"},        {0x7003A, "F1"},     {0x70045, "F12"},      {0x7002C, "Space"}, {0x70028, "Enter"},
        {0x7002B, "Tab"},      {0x70029, "Esc"},    {0x7002A, "Backspace"}, {0x7004C, "Delete"}, {0x70052, "↑"},
        {0x70051, "↓"},        {0x70050, "←"},      {0x7004F, "→"},        {0x7004A, "Home"},  {0x7004D, "End"},
        {0x7004B, "PageUp"},   {0x7004E, "PageDown"}, {0x7002D, "-"},      {0x70049, "Ins"},   {0x70059, "Num+1"},
        {0x70003, "?"},        {0x70066, "?"},      {0x4, "?"},            {0, "?"},           {-1, "?"},
        {0x170004, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyUtils::keyCodeToDisplayString(c.code), QString::fromUtf8(c.label)) << std::hex << c.code;
}

} // namespace
} // namespace tvy::test
