#pragma once

// The call hotkeys of the main window over the call engine and the
// desktop's system-wide keys.

#include "bloc/core/core_hotkey_ports.h"

#include <memory>

namespace tvy {

class VoIPBloc;
class SettingsRepository;

class VoIPBlocHotkeyCalls final : public CoreHotkeyCalls {
public:
    explicit VoIPBlocHotkeyCalls(VoIPBloc& voip) : voip_(voip) {}
    bool isClosed() const override;
    const VoIPState& state() const override;
    void add(const AcceptCallControlVoIPEvent& event) override;
    void add(const DeclineCallControlVoIPEvent& event) override;
    void add(const EndCallControlVoIPEvent& event) override;

private:
    VoIPBloc& voip_;
};

// The service over the settings document and the facility of the platform
// Qt runs on.
std::unique_ptr<HotkeyService> makeHotkeyService(SettingsRepository& settings);

} // namespace tvy
