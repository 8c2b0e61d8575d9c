#pragma once

// Physical keys of a keyboard by their USB HID usage (page 7, written
// 0x7xxxx): the Linux input code each arrives as, a short name, and the
// modifier and key-code arithmetic of system-wide key grabs on X11.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvy::shell {

struct PhysicalKey {
    std::uint32_t usage;        // 0x7xxxx
    std::uint16_t inputCode;    // the kernel's input event code (KEY_*)
    std::string_view name;      // how a person names the key
};

// The key of a usage, none for a usage this table does not know (another
// page, a reserved or a vendor code).
std::optional<PhysicalKey> physicalKey(std::uint32_t usage);
// The usage of a key by the kernel's input code (the first, where two
// usages share a code); none for a code this table does not know.
std::optional<std::uint32_t> usageOfInputCode(std::uint16_t inputCode);

// X11 servers on Linux number their key codes as the kernel's input codes
// plus 8 (the evdev key codes), whatever the layout: a grab by this code
// follows the physical key, so a Cyrillic layout keeps Ctrl+Shift+A on the
// key marked A.
std::optional<std::uint8_t> x11KeyCode(std::uint32_t usage);

// The core X11 modifier bits.
namespace xmod {
constexpr std::uint16_t shift = 1 << 0;
constexpr std::uint16_t lock = 1 << 1;    // Caps Lock
constexpr std::uint16_t control = 1 << 2;
constexpr std::uint16_t mod1 = 1 << 3;
constexpr std::uint16_t mod2 = 1 << 4;    // Num Lock on most keymaps
constexpr std::uint16_t all = 0xff;       // the eight modifiers, without button bits
} // namespace xmod

// A grab matches the modifier state exactly, so a combination is grabbed
// once for each state of Caps Lock and Num Lock: `base`, then with Caps
// Lock, Num Lock and both (Num Lock left out when the keymap has none).
std::vector<std::uint16_t> grabMasks(std::uint16_t base, std::uint16_t numLockMask);

// Whether a key press of `state` (as an X11 event reports it, buttons
// included) is the combination `base`, whatever Caps Lock and Num Lock are.
bool sameCombination(std::uint16_t state, std::uint16_t base, std::uint16_t numLockMask);

// The modifier bit that holds a key, given the server's modifier map
// (`perModifier` key codes for each of the eight modifiers in turn); 0 when
// no modifier holds one of `keyCodes`.
std::uint16_t modifierMaskOf(const std::vector<std::uint8_t>& modifierMap, int perModifier,
                             const std::vector<std::uint8_t>& keyCodes);

} // namespace tvy::shell
