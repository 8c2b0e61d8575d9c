#include "platform/shell/physical_keys.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace tvy::shell {

namespace {

// The keyboard page from A (0x04) to the Compose key (0x65), as the kernel's
// HID driver maps it.
constexpr std::array<PhysicalKey, 98> kKeys{{
    {0x70004, KEY_A, "A"}, {0x70005, KEY_B, "B"}, {0x70006, KEY_C, "C"}, {0x70007, KEY_D, "D"},
    {0x70008, KEY_E, "E"}, {0x70009, KEY_F, "F"}, {0x7000A, KEY_G, "G"}, {0x7000B, KEY_H, "H"},
    {0x7000C, KEY_I, "I"}, {0x7000D, KEY_J, "J"}, {0x7000E, KEY_K, "K"}, {0x7000F, KEY_L, "L"},
    {0x70010, KEY_M, "M"}, {0x70011, KEY_N, "N"}, {0x70012, KEY_O, "O"}, {0x70013, KEY_P, "P"},
    {0x70014, KEY_Q, "Q"}, {0x70015, KEY_R, "R"}, {0x70016, KEY_S, "S"}, {0x70017, KEY_T, "T"},
    {0x70018, KEY_U, "U"}, {0x70019, KEY_V, "V"}, {0x7001A, KEY_W, "W"}, {0x7001B, KEY_X, "X"},
    {0x7001C, KEY_Y, "Y"}, {0x7001D, KEY_Z, "Z"},
    {0x7001E, KEY_1, "1"}, {0x7001F, KEY_2, "2"}, {0x70020, KEY_3, "3"}, {0x70021, KEY_4, "4"},
    {0x70022, KEY_5, "5"}, {0x70023, KEY_6, "6"}, {0x70024, KEY_7, "7"}, {0x70025, KEY_8, "8"},
    {0x70026, KEY_9, "9"}, {0x70027, KEY_0, "0"},
    {0x70028, KEY_ENTER, "Enter"}, {0x70029, KEY_ESC, "Esc"}, {0x7002A, KEY_BACKSPACE, "Backspace"},
    {0x7002B, KEY_TAB, "Tab"}, {0x7002C, KEY_SPACE, "Space"}, {0x7002D, KEY_MINUS, "-"},
    {0x7002E, KEY_EQUAL, "="}, {0x7002F, KEY_LEFTBRACE, "["}, {0x70030, KEY_RIGHTBRACE, "]"},
    {0x70031, KEY_BACKSLASH, "\\"}, {0x70032, KEY_BACKSLASH, "#"}, {0x70033, KEY_SEMICOLON, ";"},
    {0x70034, KEY_APOSTROPHE, "'"}, {0x70035, KEY_GRAVE, "`"}, {0x70036, KEY_COMMA, ","},
    {0x70037, KEY_DOT, "."}, {0x70038, KEY_SLASH, "/"}, {0x70039, KEY_CAPSLOCK, "CapsLock"},
    {0x7003A, KEY_F1, "F1"}, {0x7003B, KEY_F2, "F2"}, {0x7003C, KEY_F3, "F3"}, {0x7003D, KEY_F4, "F4"},
    {0x7003E, KEY_F5, "F5"}, {0x7003F, KEY_F6, "F6"}, {0x70040, KEY_F7, "F7"}, {0x70041, KEY_F8, "F8"},
    {0x70042, KEY_F9, "F9"}, {0x70043, KEY_F10, "F10"}, {0x70044, KEY_F11, "F11"}, {0x70045, KEY_F12, "F12"},
    {0x70046, KEY_SYSRQ, "Print"}, {0x70047, KEY_SCROLLLOCK, "ScrollLock"}, {0x70048, KEY_PAUSE, "Pause"},
    {0x70049, KEY_INSERT, "Ins"}, {0x7004A, KEY_HOME, "Home"}, {0x7004B, KEY_PAGEUP, "PgUp"},
    {0x7004C, KEY_DELETE, "Del"}, {0x7004D, KEY_END, "End"}, {0x7004E, KEY_PAGEDOWN, "PgDown"},
    {0x7004F, KEY_RIGHT, "Right"}, {0x70050, KEY_LEFT, "Left"}, {0x70051, KEY_DOWN, "Down"},
    {0x70052, KEY_UP, "Up"}, {0x70053, KEY_NUMLOCK, "NumLock"}, {0x70054, KEY_KPSLASH, "Num+/"},
    {0x70055, KEY_KPASTERISK, "Num+*"}, {0x70056, KEY_KPMINUS, "Num+-"}, {0x70057, KEY_KPPLUS, "Num++"},
    {0x70058, KEY_KPENTER, "Num+Enter"}, {0x70059, KEY_KP1, "Num+1"}, {0x7005A, KEY_KP2, "Num+2"},
    {0x7005B, KEY_KP3, "Num+3"}, {0x7005C, KEY_KP4, "Num+4"}, {0x7005D, KEY_KP5, "Num+5"},
    {0x7005E, KEY_KP6, "Num+6"}, {0x7005F, KEY_KP7, "Num+7"}, {0x70060, KEY_KP8, "Num+8"},
    {0x70061, KEY_KP9, "Num+9"}, {0x70062, KEY_KP0, "Num+0"}, {0x70063, KEY_KPDOT, "Num+."},
    {0x70064, KEY_102ND, "<>"}, {0x70065, KEY_COMPOSE, "Menu"},
}};

constexpr std::uint16_t kEvdevOffset = 8;

} // namespace

std::optional<PhysicalKey> physicalKey(std::uint32_t usage)
{
    const auto it = std::lower_bound(kKeys.begin(), kKeys.end(), usage,
                                     [](const PhysicalKey& k, std::uint32_t u) { return k.usage < u; });
    if (it == kKeys.end() || it->usage != usage)
        return std::nullopt;
    return *it;
}

std::optional<std::uint32_t> usageOfInputCode(std::uint16_t inputCode)
{
    for (const PhysicalKey& k : kKeys)
        if (k.inputCode == inputCode)
            return k.usage;
    return std::nullopt;
}

std::optional<std::uint8_t> x11KeyCode(std::uint32_t usage)
{
    const auto key = physicalKey(usage);
    if (!key || key->inputCode + kEvdevOffset > 255)
        return std::nullopt;
    return std::uint8_t(key->inputCode + kEvdevOffset);
}

std::vector<std::uint16_t> grabMasks(std::uint16_t base, std::uint16_t numLockMask)
{
    std::vector<std::uint16_t> masks{base, std::uint16_t(base | xmod::lock)};
    if (numLockMask != 0 && numLockMask != xmod::lock && !(base & numLockMask)) {
        masks.push_back(std::uint16_t(base | numLockMask));
        masks.push_back(std::uint16_t(base | numLockMask | xmod::lock));
    }
    return masks;
}

bool sameCombination(std::uint16_t state, std::uint16_t base, std::uint16_t numLockMask)
{
    const std::uint16_t ignored = xmod::lock | numLockMask;
    return (state & xmod::all & ~ignored) == (base & ~ignored);
}

std::uint16_t modifierMaskOf(const std::vector<std::uint8_t>& modifierMap, int perModifier,
                             const std::vector<std::uint8_t>& keyCodes)
{
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const std::size_t at = std::size_t(modifier * perModifier + i);
            if (at >= modifierMap.size())
                return 0;
            const std::uint8_t code = modifierMap[at];
            if (code != 0 && std::find(keyCodes.begin(), keyCodes.end(), code) != keyCodes.end())
                return std::uint16_t(1u << modifier);
        }
    return 0;
}

} // namespace tvy::shell
