#include "main/core/core_hotkey_adapters.h"

#include "bloc/voip/voip_bloc.h"
#include "repositories/settings/settings_repository.h"
#include "services/hotkeys/hotkey_service.h"

#include <QGuiApplication>

namespace tvy {

bool VoIPBlocHotkeyCalls::isClosed() const { return voip_.isClosed(); }

const VoIPState& VoIPBlocHotkeyCalls::state() const { return voip_.state(); }

void VoIPBlocHotkeyCalls::add(const AcceptCallControlVoIPEvent& event) { voip_.add(event); }

void VoIPBlocHotkeyCalls::add(const DeclineCallControlVoIPEvent& event) { voip_.add(event); }

void VoIPBlocHotkeyCalls::add(const EndCallControlVoIPEvent& event) { voip_.add(event); }

std::unique_ptr<HotkeyService> makeHotkeyService(SettingsRepository& settings)
{
    auto platform = shell::makeGlobalHotkeys(QGuiApplication::platformName().toStdString());
    return std::make_unique<HotkeyService>([&settings] { return settings.getSettings().hotkeysSettings; },
                                           std::move(platform.facility), std::move(platform.unavailable));
}

} // namespace tvy
