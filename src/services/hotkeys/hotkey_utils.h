#pragma once

#include <QString>

#include <cstdint>

namespace tvy {

struct HotkeyUtils {
    // The label of a key by its USB HID usage code (0x7xxxx): "A", "1",
    // "F1", "Home", ...; "?" for a code of no known key.
    static QString keyCodeToDisplayString(std::int64_t code);
};

} // namespace tvy
