#pragma once

// The call engine's view of the SIP user-agent repository.

#include "bloc/voip/voip_sip_gateway.h"

namespace tvy {

class SIPUARepository;

class SipUaGateway final : public VoIPSipGateway {
public:
    explicit SipUaGateway(SIPUARepository& repository);
    ~SipUaGateway() override;

    calls::CallNews& news() override;
    void connect() override;
    void dispose() override;
    bool isConnected() const override;
    bool isRegistered() const override;
    void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig,
                bool autoGainControl, bool echoCancellation, bool noiseSuppression) override;
    nlohmann::ordered_json getCallOptions(bool autoGainControl, bool echoCancellation, bool noiseSuppression) override;
    Task<std::optional<nlohmann::ordered_json>> getTurnConfig() override;
    void prefetchTurnConfig() override;
    Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() override;
    // A fresh agent over a fresh transport, telling the same news.
    void reconnect() override;

private:
    SIPUARepository& repository_;
};

} // namespace tvy
