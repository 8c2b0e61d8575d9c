#include "main/voip/dialer_adapters.h"

#include "base/app_logs.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "bloc/voip/voip_bloc.h"

namespace tvy {

int EngineDialerCalls::callCount() const
{
    return engine_ ? int(engine_->state().calls.size()) : 0;
}

void EngineDialerCalls::callTheNumber(const std::string& number)
{
    if (engine_)
        engine_->add(CallTheNumberVoipEvent{{}, number, "", ExtendedCallTypes::outgoing, std::nullopt});
}

void EngineDialerCalls::sendDtmf(const std::string& tone)
{
    if (engine_)
        engine_->add(SendDTMFVoipEvent{{}, tone});
}

bool EngineDialerCalls::isAtCallLimit() const
{
    return engine_ && engine_->state().disableOutgoingCall();
}

void EngineDialerCalls::endListenInCall()
{
    if (engine_)
        engine_->add(EndSpyCallEvent{});
}

void EngineDialerCalls::callCampaignRow(const std::string& number, std::int64_t campaignRowId)
{
    if (engine_)
        engine_->add(CallTheNumberVoipEvent{{}, number, "", ExtendedCallTypes::powerDialer, campaignRowId});
}

bool PowerDialerEnginePorts::isRunning() const
{
    return dialer_.isPowerDialerStarted();
}

void PowerDialerEnginePorts::pause(bool paused)
{
    dialer_.setPause(paused);
}

std::optional<PowerDialerRunState> PowerDialerEnginePorts::loadedState() const
{
    const auto loaded = dialer_.loadedState();
    if (!loaded)
        return std::nullopt;
    return PowerDialerRunState{loaded->hasAccessToPowerDialer, loaded->campaignsHasNumbersForPowerDialer,
                               loaded->isStarted, loaded->isPaused,
                               loaded->powerDialerData && loaded->powerDialerData->isLastNumber};
}

void PowerDialerEnginePorts::startNext()
{
    dialer_.dialNext();
}

void PowerDialerEnginePorts::callEnded()
{
    dialer_.callEnded();
}

void PowerDialerEnginePorts::sendCallStatus(std::optional<std::int64_t> campaignRowId, bool ok)
{
    dialer_.sendCallStatus(campaignRowId, ok ? PowerDialerCallCompletionStatus::ok : PowerDialerCallCompletionStatus::fail);
}

void PendingSmsChats::openSmsMessengerDialog(const std::string& clientId, const std::string& phoneNumber)
{
    if (!target_) {
        log.w("PendingSmsChats", "openSmsMessengerDialog: the SMS chats are not made yet");
        return;
    }
    target_(clientId, phoneNumber);
}

} // namespace tvy
