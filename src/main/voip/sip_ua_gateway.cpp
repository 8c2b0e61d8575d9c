#include "main/voip/sip_ua_gateway.h"

#include "repositories/sip/sip_ua_repository.h"

namespace tvy {

SipUaGateway::SipUaGateway(SIPUARepository& repository) : repository_(repository) {}

SipUaGateway::~SipUaGateway() = default;

calls::CallNews& SipUaGateway::news()
{
    return repository_.news();
}

void SipUaGateway::connect()
{
    repository_.connect();
}

void SipUaGateway::dispose()
{
    repository_.dispose();
}

bool SipUaGateway::isConnected() const
{
    return repository_.isConnected();
}

bool SipUaGateway::isRegistered() const
{
    return repository_.isRegistered();
}

void SipUaGateway::callTo(const std::string& number, const std::optional<nlohmann::ordered_json>& turnConfig, bool agc,
                          bool ec, bool ns)
{
    repository_.callTo(number, turnConfig, agc, ec, ns);
}

nlohmann::ordered_json SipUaGateway::getCallOptions(bool agc, bool ec, bool ns)
{
    return repository_.getCallOptions(agc, ec, ns);
}

Task<std::optional<nlohmann::ordered_json>> SipUaGateway::getTurnConfig()
{
    return repository_.getTurnConfig();
}

void SipUaGateway::prefetchTurnConfig()
{
    repository_.prefetchTurnConfig();
}

Task<std::optional<nlohmann::ordered_json>> SipUaGateway::consumePrefetchedOrFetchTurnConfig()
{
    return repository_.consumePrefetchedOrFetchTurnConfig();
}

void SipUaGateway::reconnect()
{
    dispose();
    connect();
}

} // namespace tvy
