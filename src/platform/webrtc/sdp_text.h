#pragma once

// Small edits and reads of SDP text that the media session needs around
// webrtcbin: directions for hold, payload types, and candidates folded in for
// signalling without trickle ICE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvy::webrtc::sdp {

enum class Direction { SendRecv, SendOnly, RecvOnly, Inactive };
const char* toString(Direction d);

// The direction of the first audio section ("sendrecv" when none is given).
Direction audioDirection(std::string_view sdp);
// The same SDP with the direction of every audio section replaced.
std::string withAudioDirection(std::string_view sdp, Direction d);
// `d` as seen from the other side (sendonly <-> recvonly).
Direction reversed(Direction d);
// Our direction, held: we stop receiving (sendrecv -> sendonly, recvonly -> inactive).
Direction held(Direction d);
bool sends(Direction d);
bool receives(Direction d);
// What both allow.
Direction intersect(Direction a, Direction b);

// The payload type of `encoding` (case-insensitive, e.g. "opus",
// "telephone-event") in the first audio section, preferring `clockRate`.
std::optional<int> payloadType(std::string_view sdp, std::string_view encoding, int clockRate = 0);
int clockRateOf(std::string_view sdp, int payloadType);

// Adds telephone-event with payload type `pt` at `clockRate` to the first
// audio section when it is not there yet (webrtcbin drops it from its own
// offers and answers).
std::string withTelephoneEvent(std::string_view sdp, int pt, int clockRate);

// Adds "a=candidate:" lines (given without the "a=" and per m-line index) to
// their sections, skipping those already present, plus "a=end-of-candidates".
std::string withCandidates(std::string_view sdp, const std::vector<std::pair<unsigned, std::string>>& candidates,
                           bool complete);

// Whether the text holds a version line and at least one m-line (sanity
// check before it reaches GStreamer's parser).
bool looksValid(std::string_view sdp);

// ---- audio codecs ----------------------------------------------------------

enum class Codec { Opus, Pcmu, Pcma };
const char* toString(Codec c);
int clockRateOf(Codec c);

// One audio format of a description: the codec and its payload type.
struct AudioFormat {
    Codec codec = Codec::Opus;
    int payloadType = 111;
    bool operator==(const AudioFormat&) const = default;
};

// The formats of the first audio section that we speak, in the order the
// section lists them (static payload types 0 and 8 count without an rtpmap).
std::vector<AudioFormat> spokenFormats(std::string_view sdp);

// Adds "a=ssrc:<ssrc> cname:<cname>" to the first audio section unless the
// section names that SSRC already.
std::string withSsrc(std::string_view sdp, unsigned ssrc, std::string_view cname);

// The ICE user fragment of the first audio section (or of the session).
std::string iceUfrag(std::string_view sdp);

// Why a remote offer cannot be answered, or nothing when it can: it must be
// SDP with an audio section that is not refused (port 0), a DTLS
// fingerprint, ICE credentials and at least one codec we speak.
std::optional<std::string> whyUnanswerable(std::string_view offer);

// ---- the session across its offers and answers -----------------------------

// One m-section as offers and answers pair them: its media ("audio") and its
// mid ("" when it has none).
struct MediaSection {
    std::string media;
    std::string mid;
    bool operator==(const MediaSection&) const = default;
};
std::vector<MediaSection> mediaSections(std::string_view sdp);

// Why the far side's m-sections cannot be taken, or nothing when they can:
// those of an answer are the offer's, those of a later offer the ones agreed
// (same number, media and mids, in order); with nothing agreed yet, each
// section needs a mid of its own.
std::optional<std::string> whySectionsDiffer(const std::vector<MediaSection>& remote,
                                             const std::vector<MediaSection>& agreed);

// The same SDP with the mids of its m-sections, index by index, and the
// BUNDLE group renamed to those of `sections`; unchanged unless both have the
// same media in the same order.
std::string withMids(std::string_view sdp, const std::vector<MediaSection>& sections);

// The DTLS role of a description (RFC 4145 "a=setup:", first section or
// session level).
enum class Setup { None, ActPass, Active, Passive };
Setup dtlsSetup(std::string_view sdp);
// Every "a=setup:" line stating `setup`.
std::string withDtlsSetup(std::string_view sdp, Setup setup);

// Every "a=fingerprint:" line stating `value` ("sha-256 AB:CD:...").
std::string withFingerprint(std::string_view sdp, std::string_view value);

// The same SDP whose origin line ("o=") names `sessionId` and `version`.
std::string withOrigin(std::string_view sdp, std::string_view sessionId, std::uint64_t version);
// The session id and version of the origin line ("" when there is none).
std::pair<std::string, std::string> originOf(std::string_view sdp);

// Splits on "\n", dropping "\r".
std::vector<std::string> lines(std::string_view sdp);

} // namespace tvy::webrtc::sdp
