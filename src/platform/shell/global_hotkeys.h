#pragma once

// System-wide key combinations: the desktop's facility to be told of a key
// combination pressed while another window has the keyboard. On X11 the keys
// are grabbed on the root window; under Wayland the freedesktop
// GlobalShortcuts portal binds them once the user approves.

#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tvy::shell {

struct HotKey {
    // Names one registration (a fresh random UUID each time).
    std::string identifier;
    // The physical key by its USB HID usage (0x7xxxx).
    std::uint32_t usage = 0;
    bool control = true;
    bool shift = true;
    // Active whatever window has the focus; the only scope there is.
    bool systemWide = true;
};

class GlobalHotkeys {
public:
    using Handler = std::function<void()>;
    virtual ~GlobalHotkeys() = default;
    // Drops every combination this program registered.
    virtual Task<void> unregisterAll() = 0;
    // `onPressed` runs on the main thread at each press. Throws when the
    // combination cannot be had (another program holds it, an unknown key).
    virtual Task<void> registerHotKey(const HotKey& key, Handler onPressed) = 0;
    virtual Task<void> unregisterHotKey(const HotKey& key) = 0;
};

struct GlobalHotkeysChoice {
    std::unique_ptr<GlobalHotkeys> facility; // none: unavailable
    std::string unavailable;                 // why, when none
};

// The facility of the running desktop, by the name of Qt's platform plugin
// ("xcb", "wayland", ...). Anything else has none.
GlobalHotkeysChoice makeGlobalHotkeys(std::string_view platformName);

} // namespace tvy::shell
