#pragma once

#include <QString>

#include <cstdint>

namespace tvy {

struct HotkeyUtils {
    // The label of a key by its USB HID usage code (0x7xxxx): "A", "1",
    // "F1", "Home", ...; "?" for a code of no known key.
    static QString keyCodeToDisplayString(std::int64_t code);
    // The usage of a pressed key, by the same table the system-wide grabs
    // use: from the X11 scan code (the kernel's input code plus 8) when the
    // window system gives one, else from the layout's key (`Qt::Key`), so a
    // letter key still counts where no scan code arrives. 0 for a key of
    // neither table.
    static std::uint32_t usageOfKeyEvent(quint32 nativeScanCode, int qtKey);
    // The eight modifier keys (either Control, Shift, Alt or Super).
    static bool isModifierKey(int qtKey);
};

} // namespace tvy
