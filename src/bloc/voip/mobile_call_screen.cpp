#include "bloc/voip/mobile_call_screen.h"

#include "base/app_logs.h"

namespace tvy {

namespace {
constexpr const char* kTag = "UnsupportedMobileCallScreen";
} // namespace

Task<void> UnsupportedMobileCallScreen::startCall(std::string nativeCallId, std::string callId, std::string number,
                                                  std::string name)
{
    log.w(kTag, "startCall nativeCallId:" + nativeCallId + " callId:" + callId + " number:" + number + " name:" + name);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::acceptIncomingCall(std::string callId, std::string number)
{
    log.w(kTag, "acceptIncomingCall  callId:" + callId + ", number:" + number);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::rejectIncomingCall(std::string callId)
{
    log.w(kTag, "rejectIncomingCall callId:" + callId);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::endCall(std::string callId)
{
    log.w(kTag, "endCall callId:" + callId);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::setMuted(std::string callId, bool shouldMute)
{
    log.w(kTag, "setMuted callId:" + callId + " shouldMute:" + (shouldMute ? "true" : "false"));
    co_return;
}

Task<void> UnsupportedMobileCallScreen::endAllCalls()
{
    log.w(kTag, "endAllCalls");
    co_return;
}

MobileCallScreen& appMobileCallScreen()
{
    static UnsupportedMobileCallScreen screen;
    return screen;
}

} // namespace tvy
