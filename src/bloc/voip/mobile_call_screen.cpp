/*
 * Stands in for a phone's call screen where the platform has none. The operations here write their
 * arguments to the log as a warning and finish without waiting on anything, so callers can await
 * them as they would a real screen. appMobileCallScreen hands out the one shared instance.
 */
#include "bloc/voip/mobile_call_screen.h"

#include "base/app_logs.h"

namespace tvy {

namespace {
constexpr const char* kMobileCallScreenTag = "UnsupportedMobileCallScreen";
} // namespace

Task<void> UnsupportedMobileCallScreen::startCall(std::string nativeCallId, std::string callId, std::string number,
                                                  std::string name)
{
    log.w(kMobileCallScreenTag, "startCall nativeCallId:" + nativeCallId + " callId:" + callId + " number:" + number + " name:" + name);
    // Makes the function a coroutine although it awaits nothing; without it the body would have no
    // Task to return.
    co_return;
}

Task<void> UnsupportedMobileCallScreen::acceptIncomingCall(std::string callId, std::string number)
{
    log.w(kMobileCallScreenTag, "acceptIncomingCall  callId:" + callId + ", number:" + number);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::rejectIncomingCall(std::string callId)
{
    log.w(kMobileCallScreenTag, "rejectIncomingCall callId:" + callId);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::endCall(std::string callId)
{
    log.w(kMobileCallScreenTag, "endCall callId:" + callId);
    co_return;
}

Task<void> UnsupportedMobileCallScreen::setMuted(std::string callId, bool shouldMute)
{
    log.w(kMobileCallScreenTag, "setMuted callId:" + callId + " shouldMute:" + (shouldMute ? "true" : "false"));
    co_return;
}

Task<void> UnsupportedMobileCallScreen::endAllCalls()
{
    log.w(kMobileCallScreenTag, "endAllCalls");
    co_return;
}

MobileCallScreen& appMobileCallScreen()
{
    // Built on the first call, which C++ makes safe across threads, and kept until the program
    // exits, so the returned reference may be held.
    static UnsupportedMobileCallScreen screen;
    return screen;
}

} // namespace tvy
