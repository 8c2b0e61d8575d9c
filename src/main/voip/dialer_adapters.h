#pragma once

#include <functional>

// The dial pad's and the power dialer's view of the call engine, and the
// engine's view of the power dialer. The engine reads the power dialer when
// it is made, so the dialer comes first and the engine is attached to its
// view once it exists.

#include "bloc/dialer/dialer_ports.h"
#include "bloc/power_dialer/power_dialer_ports.h"
#include "bloc/voip/voip_ports.h"

namespace tvy {

class PowerDialerBloc;
class VoIPBloc;

class EngineDialerCalls final : public DialerCalls, public PowerDialerCalls {
public:
    // Until attached (and after detaching) there are no calls and nothing is
    // dialled.
    void attach(VoIPBloc* engine) { engine_ = engine; }

    int callCount() const override;
    void callTheNumber(const std::string& number) override;
    void sendDtmf(const std::string& tone) override;

    bool isAtCallLimit() const override;
    void endListenInCall() override;
    void callCampaignRow(const std::string& number, std::int64_t campaignRowId) override;

private:
    VoIPBloc* engine_ = nullptr;
};

class PowerDialerEnginePorts final : public VoIPPowerDialer, public VoIPPowerDialerControl {
public:
    explicit PowerDialerEnginePorts(PowerDialerBloc& dialer) : dialer_(dialer) {}

    bool isRunning() const override;
    void pause(bool paused) override;
    // The engine's hook acts on the end of the dialer's calls through the
    // control below; nothing more is done here.
    void onCallRemoved(const ExtendedCall&, calls::CallState) override {}

    std::optional<PowerDialerRunState> loadedState() const override;
    void startNext() override;
    void callEnded() override;
    void sendCallStatus(std::optional<std::int64_t> campaignRowId, bool ok) override;

private:
    PowerDialerBloc& dialer_;
};

// The SMS key's chats until the messenger's dialogs are part of the main
// window: the request is logged and nothing opens.
// The messenger's SMS chats for the dial pad and the call screen, which are
// made before them: calls before the target is set only log.
class PendingSmsChats final : public SmsChats {
public:
    using Target = std::function<void(const std::string& clientId, const std::string& phoneNumber)>;
    void setTarget(Target target) { target_ = std::move(target); }
    void openSmsMessengerDialog(const std::string& clientId, const std::string& phoneNumber) override;

private:
    Target target_;
};

} // namespace tvy
