#pragma once

// The call screen's engine events as short texts ("Accept(c1,true)"), so
// that tests compare whole sequences.

#include "bloc/call/call_screen.h"

#include <string>
#include <type_traits>

namespace tvy::test {

inline std::string describe(const CallScreenEvent& event)
{
    const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
    return std::visit(
        [&](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, AcceptCallControlVoIPEvent>)
                return "Accept(" + e.id + "," + flag(e.userInitiated) + ")";
            else if constexpr (std::is_same_v<E, DeclineCallControlVoIPEvent>)
                return "Decline(" + e.id + "," + flag(e.userInitiated) + ")";
            else if constexpr (std::is_same_v<E, EndCallControlVoIPEvent>)
                return "End(" + e.id + "," + flag(e.fromPlatformScreen) + ")";
            else if constexpr (std::is_same_v<E, MuteCallControlVoipEvent>)
                return "Mute(" + e.id + "," + flag(e.flag) + ")";
            else if constexpr (std::is_same_v<E, UnmuteCallControlVoipEvent>)
                return "Unmute(" + e.id + "," + flag(e.flag) + ")";
            else if constexpr (std::is_same_v<E, HoldCallControlVoipEvent>)
                return "Hold(" + e.id + ")";
            else if constexpr (std::is_same_v<E, UnholdCallControlVoipEvent>)
                return "Unhold(" + e.id + ")";
            else if constexpr (std::is_same_v<E, BlindTransferVoipEvent>)
                return "BlindTransfer(" + e.number + "," + flag(e.isCallAssist) + ")";
            else if constexpr (std::is_same_v<E, SendDTMFVoipEvent>)
                return "DTMF(" + e.tones + ")";
            else
                return "CloseCallView(" + flag(e.isCloseCallView) + ")";
        },
        event);
}

} // namespace tvy::test
