#pragma once

// The drawer's auto-answer switch. It lives with the main window, not with
// the drawer, so a cloud save that fails after the drawer closed still puts
// the stored value back: the call engine reads that value for every call.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "models/settings/settings.h"
#include "platform/async/task.h"
#endif

namespace tvy {

// Where the switch reads, writes and saves the settings document.
class AutoAnswerStore {
public:
    virtual ~AutoAnswerStore() = default;
    virtual Settings getSettings() = 0;
    virtual Task<void> setSettings(const Settings& settings) = 0;
    // True only when the cloud took the document.
    virtual Task<std::optional<bool>> saveSettingsToCloud() = 0;
};

class AutoAnswerSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreScope")
    // What the switch shows: the value it last confirmed, else the stored one.
    Q_PROPERTY(bool on READ on NOTIFY changed)
    // The stored value, whatever the switch confirmed (the avatar's mark).
    Q_PROPERTY(bool stored READ stored NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    // The store is shared with a save that outlives the switch.
    explicit AutoAnswerSwitch(std::shared_ptr<AutoAnswerStore> store, QObject* parent = nullptr);
    ~AutoAnswerSwitch() override;

    bool on() const { return confirmed_.value_or(stored()); }
    bool stored() const;
    bool saving() const { return saving_; }

    // Flips the stored value and saves it to the cloud; a failed save puts
    // the old value back. Ignored while a save runs.
    Q_INVOKABLE void toggle();
    // The drawer opened again: it shows the stored value.
    Q_INVOKABLE void forget();
    // The settings document changed elsewhere.
    Q_INVOKABLE void storedChanged() { emit changed(); }

Q_SIGNALS:
    void changed();

private:
    Task<void> save(bool value);
    std::shared_ptr<AutoAnswerStore> store_;
    std::optional<bool> confirmed_;
    bool saving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
