/*
 * Holds two key combinations, call pickup and call decline/end, each made of control, shift and a
 * key from the settings, and runs a stored callback when one is pressed. Both share one path:
 * registration replaces what was held and hands the platform a handler, which leads to pressed and
 * from there to the callback. ensureInitialized must have succeeded first; until then registering
 * returns false and unregistering does nothing. Standard exceptions from the platform calls are
 * logged here and do not reach the caller.
 */
#include "services/hotkeys/hotkey_service.h"

#include "base/app_logs.h"

#include <QUuid>

namespace tvy {

namespace {
constexpr const char* kHotkeyServiceTag = "HotkeyService";
}

// One combination: its settings, its log texts and what is held of it.
struct HotkeyService::Combination {
    const char* registerName;
    const char* unregisterName;
    const char* pressedText;
    const char* disabledText;
    const char* defaultName;
    std::int64_t defaultCode;
    // Member pointers let the shared code read this combination's own key code and switch from
    // whatever settings_() returns at that moment.
    std::int64_t HotkeysSettings::*keyCode;
    bool HotkeysSettings::*enabled;
    std::optional<shell::HotKey> hotKey;
    // Also marks the combination as wanted: reRegisterHotkeys skips one whose callback is empty.
    Callback callback;
};

HotkeyService::HotkeyService(SettingsReader settings, std::unique_ptr<shell::GlobalHotkeys> platform,
                             std::string unavailable)
    : settings_(std::move(settings)), platform_(std::move(platform)), unavailable_(std::move(unavailable)),
      pickup_(new Combination{"registerCallPickupHotkey", "unregisterCallPickupHotkey", "Call pickup hotkey pressed",
                              "Call pickup hotkey is disabled in settings", "keyA", HotkeysSettings::kKeyA,
                              &HotkeysSettings::acceptCallKeyCode, &HotkeysSettings::isAcceptCallEnabled, {}, {}}),
      declineEnd_(new Combination{"registerCallDeclineEndHotkey", "unregisterCallDeclineEndHotkey",
                                  "Call decline/end hotkey pressed", "Call decline/end hotkey is disabled in settings",
                                  "keyD", HotkeysSettings::kKeyD, &HotkeysSettings::declineEndCallKeyCode,
                                  &HotkeysSettings::isDeclineEndCallEnabled, {}, {}})
{
}

// Defined here because Combination is a complete type only in this file.
HotkeyService::~HotkeyService() = default;

Task<void> HotkeyService::ensureInitialized()
{
    co_await bindTo(lifetime_);
    if (!platform_) {
        log.w(kHotkeyServiceTag, "ensureInitialized: is not current platform compliant" +
                        (unavailable_.empty() ? std::string() : " (" + unavailable_ + ")"));
        co_return;
    }
    // A call made while another is still initializing returns at once, so its return does not mean
    // that the service is ready. After a failed attempt both flags are false and a later call
    // tries again.
    if (initialized_ || initializing_)
        co_return;
    initializing_ = true;
    // initialization() turns standard exceptions into false; whatever else is thrown must still
    // clear initializing_, or every later call would return early.
    try {
        initialized_ = co_await initialization();
    } catch (...) {
        initializing_ = false;
        throw;
    }
    initializing_ = false;
}

Task<bool> HotkeyService::initialization()
{
    log.d(kHotkeyServiceTag, "initialization");
    try {
        // Nothing of an earlier main window stays registered.
        co_await platform_->unregisterAll();
        co_return true;
    } catch (const std::exception& e) {
        log.e(kHotkeyServiceTag, "initialization", e);
        co_return false;
    }
}

shell::HotKey HotkeyService::createHotKey(std::uint32_t usage) const
{
    shell::HotKey key;
    // A fresh identifier for each registration, even when the key stays the same.
    key.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    key.usage = usage;
    key.control = true;
    key.shift = true;
    key.systemWide = true;
    return key;
}

Task<bool> HotkeyService::registerCallPickupHotkey(Callback callback)
{
    return registerCombination(*pickup_, std::move(callback));
}

Task<bool> HotkeyService::registerCallDeclineEndHotkey(Callback callback)
{
    return registerCombination(*declineEnd_, std::move(callback));
}

Task<bool> HotkeyService::registerCombination(Combination& c, Callback callback)
{
    co_await bindTo(lifetime_);
    const std::string name = c.registerName;
    log.d(kHotkeyServiceTag, name);
    if (!initialized_) {
        log.w(kHotkeyServiceTag, name + ": not initialized");
        co_return false;
    }
    try {
        // The old key is released first, while c.hotKey still identifies it. This also clears
        // c.callback, so the new callback is stored only afterwards.
        co_await unregisterCombination(c);
        c.callback = std::move(callback);
        std::int64_t code = settings_().*c.keyCode;
        // Codes below kKeyA fall back to the combination's own default: a stored 0 gives kKeyD for
        // decline/end, not kKeyA.
        if (code == 0 || code < HotkeysSettings::kKeyA) {
            log.w(kHotkeyServiceTag, name + ": invalid key code " + std::to_string(code) + ", using default " + c.defaultName);
            code = c.defaultCode;
        }
        c.hotKey = createHotKey(std::uint32_t(code));
        Combination* held = &c;
        co_await platform_->registerHotKey(*c.hotKey, [this, held] { pressed(*held); });
        log.d(kHotkeyServiceTag, name + ": success");
        co_return true;
    } catch (const std::exception& e) {
        log.e(kHotkeyServiceTag, name, e);
        co_return false;
    }
}

void HotkeyService::pressed(Combination& c)
{
    log.d(kHotkeyServiceTag, c.pressedText);
    // The switch is read at each press, not at registration, so a disabled combination stays
    // registered and merely ignores the press.
    if (!(settings_().*c.enabled)) {
        log.d(kHotkeyServiceTag, c.disabledText);
        return;
    }
    if (c.callback) {
        const Callback callback = c.callback; // it may register again
        callback();
    }
}

Task<void> HotkeyService::unregisterCallPickupHotkey() { return unregisterCombination(*pickup_); }

Task<void> HotkeyService::unregisterCallDeclineEndHotkey() { return unregisterCombination(*declineEnd_); }

Task<void> HotkeyService::unregisterCombination(Combination& c)
{
    co_await bindTo(lifetime_);
    log.d(kHotkeyServiceTag, c.unregisterName);
    if (!initialized_)
        co_return;
    // With no key held the callback is still dropped, so that reRegisterHotkeys does not bring the
    // combination back.
    if (!c.hotKey) {
        c.callback = nullptr;
        co_return;
    }
    try {
        co_await platform_->unregisterHotKey(*c.hotKey);
        // Reached only when the platform call succeeded; if it throws, key and callback both stay
        // held.
        c.hotKey.reset();
        c.callback = nullptr;
    } catch (const std::exception& e) {
        log.e(kHotkeyServiceTag, c.unregisterName, e);
    }
}

// Applies changed key codes, since registering reads the settings anew. A combination whose
// platform registration failed is tried again too, because its callback was stored before that
// call.
Task<void> HotkeyService::reRegisterHotkeys()
{
    co_await bindTo(lifetime_);
    log.d(kHotkeyServiceTag, "reRegisterHotkeys");
    if (!initialized_) {
        log.w(kHotkeyServiceTag, "reRegisterHotkeys: not initialized");
        co_return;
    }
    // The callback is passed as a copy, which outlives the clearing of the member during
    // unregistration.
    if (pickup_->callback)
        (void)co_await registerCombination(*pickup_, pickup_->callback);
    if (declineEnd_->callback)
        (void)co_await registerCombination(*declineEnd_, declineEnd_->callback);
}

// A platform failure on one key is caught in unregisterCombination and does not keep the other
// from being released. initialized_ stays true, so combinations can be registered again without
// another ensureInitialized.
Task<void> HotkeyService::unregisterAll()
{
    co_await bindTo(lifetime_);
    try {
        auto pickup = unregisterCallPickupHotkey();
        auto declineEnd = unregisterCallDeclineEndHotkey();
        co_await std::move(pickup);
        co_await std::move(declineEnd);
    } catch (const std::exception& e) {
        log.e(kHotkeyServiceTag, "unregisterAll", e);
    }
}

// Gives the code taken at the last registration, which is the default if the setting was invalid;
// none once the key is released.
std::optional<std::uint32_t> HotkeyService::pickupUsage() const
{
    return pickup_->hotKey ? std::optional(pickup_->hotKey->usage) : std::nullopt;
}

std::optional<std::uint32_t> HotkeyService::declineEndUsage() const
{
    return declineEnd_->hotKey ? std::optional(declineEnd_->hotKey->usage) : std::nullopt;
}

} // namespace tvy
