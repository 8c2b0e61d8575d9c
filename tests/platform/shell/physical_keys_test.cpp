// The key and modifier arithmetic of system-wide key grabs, without a
// display.

#include "platform/shell/physical_keys.h"

#include <gtest/gtest.h>

namespace tvy::shell {
namespace {

TEST(PhysicalKeys, UsagesBecomeTheEvdevKeyCodesOfAnX11Server)
{
    struct Case {
        std::uint32_t usage;
        std::optional<std::uint8_t> keyCode;
    };
    // Key codes as an X server with evdev key codes numbers them (xev).
    const Case cases[] = {
        {0x70004, 38},  // A
        {0x70007, 40},  // D
        {0x7000E, 45},  // K
        {0x7001D, 52},  // Z
        {0x7001E, 10},  // 1
        {0x70027, 19},  // 0
        {0x70028, 36},  // Enter
        {0x7003A, 67},  // F1
        {0x70045, 96},  // F12
        {0x7004A, 110}, // Home
        {0x70052, 111}, // Up
        {0x70065, 135}, // Menu
        {0x70000, std::nullopt}, // no key
        {0x70003, std::nullopt}, // an error code of the page
        {0x70066, std::nullopt}, // past the table
        {0x70E0, std::nullopt},  // another page
        {0x0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(x11KeyCode(c.usage), c.keyCode) << std::hex << c.usage;
}

TEST(PhysicalKeys, ACombinationIsGrabbedInEveryLockState)
{
    const std::uint16_t ctrlShift = xmod::control | xmod::shift;
    using Masks = std::vector<std::uint16_t>;
    EXPECT_EQ(grabMasks(ctrlShift, xmod::mod2),
              (Masks{ctrlShift, std::uint16_t(ctrlShift | xmod::lock), std::uint16_t(ctrlShift | xmod::mod2),
                     std::uint16_t(ctrlShift | xmod::mod2 | xmod::lock)}));
    // A keymap without Num Lock, or with it on an odd modifier.
    EXPECT_EQ(grabMasks(ctrlShift, 0), (Masks{ctrlShift, std::uint16_t(ctrlShift | xmod::lock)}));
    EXPECT_EQ(grabMasks(ctrlShift, 1 << 7).size(), 4u);
}

TEST(PhysicalKeys, APressMatchesItsCombinationWhateverTheLocks)
{
    const std::uint16_t ctrlShift = xmod::control | xmod::shift;
    const std::uint16_t button1 = 1 << 8;
    struct Case {
        const char* name;
        std::uint16_t state;
        std::uint16_t numLock;
        bool same;
    };
    const Case cases[] = {
        {"plain", ctrlShift, xmod::mod2, true},
        {"caps lock", std::uint16_t(ctrlShift | xmod::lock), xmod::mod2, true},
        {"num lock", std::uint16_t(ctrlShift | xmod::mod2), xmod::mod2, true},
        {"both locks and a button held", std::uint16_t(ctrlShift | xmod::mod2 | xmod::lock | button1), xmod::mod2,
         true},
        {"num lock on another modifier", std::uint16_t(ctrlShift | (1 << 7)), 1 << 7, true},
        {"ctrl only", xmod::control, xmod::mod2, false},
        {"with alt as well", std::uint16_t(ctrlShift | xmod::mod1), xmod::mod2, false},
        {"mod2 that is no num lock", std::uint16_t(ctrlShift | xmod::mod2), 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameCombination(c.state, ctrlShift, c.numLock), c.same) << c.name;
}

TEST(PhysicalKeys, TheNumLockModifierIsFoundInTheModifierMap)
{
    // Two key codes per modifier: shift, lock, control, mod1 .. mod5.
    const std::vector<std::uint8_t> map{50, 62, 66, 0, 37, 105, 64, 108, 77, 0, 0, 0, 133, 134, 92, 0};
    EXPECT_EQ(modifierMaskOf(map, 2, {77}), xmod::mod2);
    EXPECT_EQ(modifierMaskOf(map, 2, {200, 92}), std::uint16_t(1 << 7));
    EXPECT_EQ(modifierMaskOf(map, 2, {}), 0);
    EXPECT_EQ(modifierMaskOf(map, 2, {0}), 0) << "an empty slot is no key";
    EXPECT_EQ(modifierMaskOf({50, 62}, 2, {77}), 0) << "a short map";
}

} // namespace
} // namespace tvy::shell
