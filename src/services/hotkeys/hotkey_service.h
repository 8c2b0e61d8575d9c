#pragma once

// The two system-wide call combinations of the main window: Ctrl+Shift plus
// the answer key and Ctrl+Shift plus the decline-or-end key, as the settings
// name them. A press calls back only while its combination is switched on in
// the settings, so switching one on or off needs no new registration; a
// changed key does (reRegisterHotkeys).

#include "models/settings/settings_parts.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"
#include "platform/shell/global_hotkeys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

class HotkeyService {
public:
    using Callback = std::function<void()>;
    // The current hotkey settings, read at each registration and press.
    using SettingsReader = std::function<HotkeysSettings()>;

    // `platform` none: the desktop has no system-wide keys, `unavailable`
    // says why; the service then stays uninitialised.
    HotkeyService(SettingsReader settings, std::unique_ptr<shell::GlobalHotkeys> platform,
                  std::string unavailable = {});
    ~HotkeyService();

    // Clears whatever an earlier main window left registered. A second call
    // while one runs, or once initialised, does nothing.
    Task<void> ensureInitialized();
    bool isInitialized() const { return initialized_; }

    // True once registered; false before the initialisation (the callback is
    // not kept) or on a failure (logged; callback and key stay for a later
    // reRegisterHotkeys()).
    Task<bool> registerCallPickupHotkey(Callback callback);
    Task<bool> registerCallDeclineEndHotkey(Callback callback);
    Task<void> unregisterCallPickupHotkey();
    Task<void> unregisterCallDeclineEndHotkey();
    // Registers again each combination whose callback is held, with the key
    // the settings name now.
    Task<void> reRegisterHotkeys();
    // Both unregistrations at once; failures are logged, never thrown.
    Task<void> unregisterAll();

    // The usage code of a registered combination (tests, logs).
    std::optional<std::uint32_t> pickupUsage() const;
    std::optional<std::uint32_t> declineEndUsage() const;

private:
    struct Combination;
    Task<bool> registerCombination(Combination& c, Callback callback);
    Task<void> unregisterCombination(Combination& c);
    void pressed(Combination& c);
    Task<bool> initialization();
    shell::HotKey createHotKey(std::uint32_t usage) const;

    SettingsReader settings_;
    std::unique_ptr<shell::GlobalHotkeys> platform_;
    std::string unavailable_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::unique_ptr<Combination> pickup_;
    std::unique_ptr<Combination> declineEnd_;
    Lifetime lifetime_;
};

} // namespace tvy
