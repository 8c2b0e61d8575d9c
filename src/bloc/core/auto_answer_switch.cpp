/*
 * Flips the stored auto-answer value, saves it to the cloud and puts it back when the save fails.
 * `toggle` starts a detached coroutine that works on its own shares of the store and of the alive
 * flag, so it can finish after the switch is destroyed. `saving_` holds off a second toggle until
 * then, and `confirmed_` keeps the outcome on show until `forget` drops it.
 */
#include "bloc/core/auto_answer_switch.h"

#include "base/app_logs.h"

#include <string>

namespace tvy {

AutoAnswerSwitch::AutoAnswerSwitch(std::shared_ptr<AutoAnswerStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store))
{
}

// A running save shares this flag and reads it before it touches a member.
AutoAnswerSwitch::~AutoAnswerSwitch() { *alive_ = false; }

bool AutoAnswerSwitch::stored() const { return store_->getSettings().autoAnswerSettings.isEnabled; }

void AutoAnswerSwitch::toggle()
{
    if (saving_)
        return;
    saving_ = true;
    emit changed();
    // The flip starts from the stored value, not from the confirmed one that `on` may show.
    detach(save(!stored()), [](std::exception_ptr failure) {
        if (failure)
            log.e("AutoAnswerSwitch", "toggle: the save failed", failure);
    });
}

void AutoAnswerSwitch::forget()
{
    if (!confirmed_)
        return;
    confirmed_.reset();
    emit changed();
}

Task<void> AutoAnswerSwitch::save(bool value)
{
    const auto alive = alive_;
    const std::shared_ptr<AutoAnswerStore> store = store_;
    // Reads the document afresh for each write, so settings changed elsewhere during the cloud
    // save survive the put-back. The captures live in this closure, which must outlast the awaited
    // write.
    const auto write = [&store](bool enabled) -> Task<void> {
        Settings settings = store->getSettings();
        settings.autoAnswerSettings.isEnabled = enabled;
        co_await store->setSettings(settings);
    };
    co_await write(value);
    std::optional<bool> saved;
    try {
        saved = co_await store->saveSettingsToCloud();
    } catch (const std::exception& e) {
        log.w("AutoAnswerSwitch", "save: the cloud save failed", e);
    }
    // No answer, false and a caught exception all count as not saved.
    const bool ok = saved.value_or(false);
    log.d("AutoAnswerSwitch", std::string("save: auto answer ") + (value ? "on" : "off") + (ok ? ", saved" : ", not saved: put back"));
    // The old value goes back even when the switch is gone.
    if (!ok)
        co_await write(!value);
    if (!*alive)
        co_return;
    saving_ = false;
    // Turning on from off passes true: a good save confirms true, a failed one confirms false.
    confirmed_ = ok ? value : !value;
    emit changed();
}

} // namespace tvy

#include "moc_auto_answer_switch.cpp"
