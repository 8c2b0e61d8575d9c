#pragma once

// The few SDP edits the SIP layer makes itself: the media direction of hold.

#include <string>
#include <string_view>

namespace tvy::sip::sdp {

// "sendrecv", "sendonly", "recvonly" or "inactive" of the first audio section
// (session level when the section has none); "sendrecv" when absent.
std::string direction(std::string_view sdp);
// Sets the direction of every media section, replacing existing attributes.
std::string withDirection(std::string_view sdp, std::string_view direction);
// What we send given both hold flags.
std::string_view directionFor(bool localHold, bool remoteHold);
// What we answer to an offer with direction `offered`, given our own hold.
std::string_view answerDirection(std::string_view offered, bool localHold);
// The origin line ("o=...") without its line end; "" when there is none.
// Two descriptions with the same origin (and version) are the same.
std::string origin(std::string_view sdp);
// True when a direction means the remote side holds us.
bool isRemoteHold(std::string_view offeredDirection);

} // namespace tvy::sip::sdp
