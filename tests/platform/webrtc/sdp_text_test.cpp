/*
 * Checks the functions that read session descriptions and rewrite them as plain text, without a
 * pipeline or a network. Two sample offers, and small variations on them, are passed through each
 * function. Rewrites are mostly checked by searching for exact runs of lines with their CRLF
 * endings, which pins down where a line was put as well as what it says. Several tests apply a
 * rewrite to its own output, or to sections that do not match, and expect the text back unchanged.
 */
#include "platform/webrtc/sdp_text.h"

#include <gtest/gtest.h>

namespace sdp = tvy::webrtc::sdp;
using sdp::Direction;

namespace {
// Later tests lean on details here: telephone-event is offered at two clock rates with 110 listed
// first, the video section has no mid, and there is no setup attribute. Changing one of them
// changes what those tests expect.
const char* kOffer = "v=0\r\n"
                     "o=- 1 0 IN IP4 0.0.0.0\r\n"
                     "s=-\r\n"
                     "t=0 0\r\n"
                     "m=audio 9 UDP/TLS/RTP/SAVPF 111 110 126\r\n"
                     "c=IN IP4 0.0.0.0\r\n"
                     "a=sendrecv\r\n"
                     "a=rtpmap:111 opus/48000/2\r\n"
                     "a=fmtp:111 minptime=10;useinbandfec=1\r\n"
                     "a=rtpmap:110 telephone-event/48000\r\n"
                     "a=rtpmap:126 telephone-event/8000\r\n"
                     "a=mid:0\r\n"
                     "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"
                     "a=sendrecv\r\n"
                     "a=rtpmap:96 VP8/90000\r\n";
} // namespace

TEST(SdpText, ReadsAndReplacesTheAudioDirectionOnly)
{
    EXPECT_EQ(sdp::audioDirection(kOffer), Direction::SendRecv);
    std::string held = sdp::withAudioDirection(kOffer, Direction::SendOnly);
    EXPECT_EQ(sdp::audioDirection(held), Direction::SendOnly);
    // The video section keeps its own direction; nothing is duplicated.
    EXPECT_NE(held.find("m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=sendrecv"), std::string::npos);
    // Only the audio section had its direction right before rtpmap:111; the one in the video
    // section is followed by rtpmap:96. So this search cannot be satisfied by the line that must
    // stay.
    EXPECT_EQ(held.find("a=sendrecv\r\na=rtpmap:111"), std::string::npos);
    // A section without a direction attribute gets one.
    std::string none = "v=0\r\nm=audio 9 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    // A missing direction attribute means sendrecv, the default in SDP.
    EXPECT_EQ(sdp::audioDirection(none), Direction::SendRecv);
    EXPECT_EQ(sdp::audioDirection(sdp::withAudioDirection(none, Direction::Inactive)), Direction::Inactive);
}

// An answer is what our own direction has in common with the offer seen from our side. An offer of
// sendonly reverses to recvonly, which leaves recvonly of our sendrecv, but nothing of our
// sendonly, hence inactive. Holding takes away the receiving half: sendrecv becomes sendonly, and
// recvonly has nothing left.
TEST(SdpText, HoldAndAnswerDirections)
{
    struct Case {
        Direction own, remoteOffer, answer;
    };
    for (Case c : {Case{Direction::SendRecv, Direction::SendOnly, Direction::RecvOnly},
                   Case{Direction::SendRecv, Direction::Inactive, Direction::Inactive},
                   Case{Direction::SendRecv, Direction::RecvOnly, Direction::SendOnly},
                   Case{Direction::SendOnly, Direction::SendRecv, Direction::SendOnly},
                   Case{Direction::SendOnly, Direction::SendOnly, Direction::Inactive}})
        EXPECT_EQ(sdp::intersect(c.own, sdp::reversed(c.remoteOffer)), c.answer)
            << sdp::toString(c.own) << " answering " << sdp::toString(c.remoteOffer);
    EXPECT_EQ(sdp::held(Direction::SendRecv), Direction::SendOnly);
    EXPECT_EQ(sdp::held(Direction::RecvOnly), Direction::Inactive);
}

TEST(SdpText, FindsPayloadTypesPreferringTheClockRate)
{
    // The offer writes "opus" in lower case, so this also checks that names match regardless of
    // case.
    EXPECT_EQ(sdp::payloadType(kOffer, "OPUS", 48000), 111);
    EXPECT_EQ(sdp::payloadType(kOffer, "telephone-event", 48000), 110);
    EXPECT_EQ(sdp::payloadType(kOffer, "telephone-event", 8000), 126);
    // Neither entry runs at 16000, so the first one listed, 110, is taken rather than 126.
    EXPECT_EQ(sdp::payloadType(kOffer, "telephone-event", 16000), 110); // any rate when the asked one is missing
    EXPECT_FALSE(sdp::payloadType(kOffer, "VP8").has_value());           // video is not the audio section
    EXPECT_EQ(sdp::clockRateOf(kOffer, 126), 8000);
}

TEST(SdpText, AddsTelephoneEventOnceToTheAudioSection)
{
    std::string plain = "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 OPUS/48000/2\r\na=mid:audio0\r\n"
                        "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=rtpmap:96 VP8/90000\r\n";
    // The payload type must be added in two places: at the end of the audio m-line, and as rtpmap
    // and fmtp lines after the existing rtpmap. The video m-line must not gain it.
    std::string added = sdp::withTelephoneEvent(plain, 101, 48000);
    EXPECT_NE(added.find("m=audio 9 UDP/TLS/RTP/SAVPF 111 101\r\n"), std::string::npos);
    EXPECT_NE(added.find("a=rtpmap:111 OPUS/48000/2\r\na=rtpmap:101 telephone-event/48000\r\na=fmtp:101 0-16\r\n"),
              std::string::npos);
    EXPECT_NE(added.find("m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"), std::string::npos);
    // With telephone-event already present, a second call changes nothing.
    EXPECT_EQ(sdp::withTelephoneEvent(added, 101, 48000), added);
}

TEST(SdpText, FoldsCandidatesIntoTheirSectionsWithoutDuplicates)
{
    std::string base = "v=0\r\nm=audio 9 RTP/AVP 0\r\na=candidate:1 1 UDP 1 10.0.0.1 5000 typ host\r\n"
                       "m=video 9 RTP/AVP 96\r\n";
    // The number in each pair is the index of the m-section, and the candidate text comes without
    // its "a=" prefix. The first candidate is already in the base and must not appear twice. The
    // final true closes both sections with an end-of-candidates line.
    std::string out = sdp::withCandidates(base,
                                          {{0, "candidate:1 1 UDP 1 10.0.0.1 5000 typ host"},
                                           {0, "candidate:2 1 UDP 1 10.0.0.2 5002 typ host"},
                                           {1, "candidate:3 1 UDP 1 10.0.0.3 5004 typ host"}},
                                          true);
    EXPECT_EQ(out, "v=0\r\nm=audio 9 RTP/AVP 0\r\na=candidate:1 1 UDP 1 10.0.0.1 5000 typ host\r\n"
                   "a=candidate:2 1 UDP 1 10.0.0.2 5002 typ host\r\na=end-of-candidates\r\n"
                   "m=video 9 RTP/AVP 96\r\na=candidate:3 1 UDP 1 10.0.0.3 5004 typ host\r\na=end-of-candidates\r\n");
    EXPECT_FALSE(sdp::looksValid("hello"));
    EXPECT_TRUE(sdp::looksValid(kOffer));
}

namespace {
// A WebRTC offer of G.711 only, static payload types without rtpmap lines.
const char* kG711 = "v=0\r\n"
                    "o=- 1 0 IN IP4 0.0.0.0\r\n"
                    "s=-\r\n"
                    "t=0 0\r\n"
                    "a=fingerprint:sha-256 AA:BB:CC\r\n"
                    "m=audio 9 UDP/TLS/RTP/SAVPF 8 0 101\r\n"
                    "a=ice-ufrag:abcd\r\n"
                    "a=ice-pwd:secretsecretsecretsecret\r\n"
                    "a=rtpmap:101 telephone-event/8000\r\n";

// Replaces the first occurrence only. `from` must occur in the text: otherwise find() gives npos
// and replace() throws, so a case whose pattern no longer fits the sample fails instead of testing
// the unchanged offer.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}
} // namespace

TEST(SdpText, SpokenFormatsKeepTheOfferOrderAndKnowStaticTypes)
{
    using sdp::Codec;
    // Payload types 8 and 0 have no rtpmap here and are known by their static numbers. The result
    // follows the m-line, so PCMA comes first, and telephone-event at 101 is left out.
    EXPECT_EQ(sdp::spokenFormats(kG711), (std::vector<sdp::AudioFormat>{{Codec::Pcma, 8}, {Codec::Pcmu, 0}}));
    EXPECT_EQ(sdp::spokenFormats(kOffer), (std::vector<sdp::AudioFormat>{{Codec::Opus, 111}}));
    // A dynamic type for G.711 counts by its rtpmap; a wrong rate does not.
    std::string dynamic = "v=0\r\nm=audio 9 RTP/SAVPF 96 97\r\na=rtpmap:96 pcmu/8000\r\na=rtpmap:97 opus/16000/2\r\n";
    // 96 is accepted through its rtpmap, in lower case too; 97 is dropped because Opus is always
    // mapped at 48000 in RTP.
    EXPECT_EQ(sdp::spokenFormats(dynamic), (std::vector<sdp::AudioFormat>{{Codec::Pcmu, 96}}));
    EXPECT_EQ(sdp::iceUfrag(kG711), "abcd");
}

TEST(SdpText, OffersTheMediaCannotAnswerSayWhy)
{
    struct Case {
        std::string offer;
        std::optional<std::string> why;
    };
    const std::string g711 = kG711;
    // The first row is answerable, so it gives no reason. The rows made with replaced() each spoil
    // one thing in that same offer, so the reason expected can only come from that change. Port 0
    // is how SDP marks a refused section. The AMR line can simply be appended because audio is the
    // last section.
    const Case cases[] = {
        {g711, std::nullopt},
        {"garbage", "not a session description"},
        {"v=0\r\nm=video 9 UDP/TLS/RTP/SAVPF 96\r\n", "no audio section"},
        {replaced(g711, "m=audio 9", "m=audio 0"), "the audio section is refused"},
        {replaced(g711, "a=fingerprint:sha-256 AA:BB:CC\r\n", ""), "no DTLS fingerprint"},
        {replaced(g711, "a=ice-pwd:secretsecretsecretsecret\r\n", ""), "no ICE credentials"},
        {replaced(g711, "SAVPF 8 0 101", "SAVPF 98 101") + "a=rtpmap:98 AMR/8000\r\n", "no common codec"},
        // Only telephone-event is no codec either.
        {replaced(g711, "SAVPF 8 0 101", "SAVPF 101"), "no common codec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdp::whyUnanswerable(c.offer), c.why) << c.offer;
}

TEST(SdpText, NamesTheSenderSsrcOnceInTheAudioSection)
{
    // The ssrc line belongs at the end of the audio section, after its mid and before the video
    // m-line.
    std::string named = sdp::withSsrc(kOffer, 4242, "me");
    EXPECT_NE(named.find("a=mid:0\r\na=ssrc:4242 cname:me\r\nm=video"), std::string::npos) << named;
    // The same SSRC with another cname leaves the text alone: the line already there wins, and no
    // second one is added.
    EXPECT_EQ(sdp::withSsrc(named, 4242, "other"), named);
}

namespace tvy::webrtc::sdp {
// Has to be in the namespace of MediaSection, where GoogleTest finds it by argument-dependent
// lookup; failures then print a section as audio "0" instead of raw bytes.
void PrintTo(const MediaSection& s, std::ostream* out) { *out << s.media << " \"" << s.mid << "\""; }
} // namespace tvy::webrtc::sdp

TEST(SdpText, MSectionsOfTheFarSideAreHeldToThoseAgreed)
{
    using Sections = std::vector<sdp::MediaSection>;
    EXPECT_EQ(sdp::mediaSections(kOffer), (Sections{{"audio", "0"}, {"video", ""}}));
    const Sections agreed{{"audio", "0"}, {"video", "1"}};
    struct Case {
        const char* name;
        Sections remote, agreed;
        std::optional<std::string> why;
    };
    // With sections agreed, the far side must match them in number, and in media and mid at each
    // position, counted from 0. An empty agreed list stands for a first offer: there is nothing to
    // compare with, so it is only required that each section has a mid and that no two share one.
    const Case cases[] = {
        {"the same", agreed, agreed, std::nullopt},
        {"a mid renamed", {{"audio", "audio0"}, {"video", "1"}}, agreed,
         "m-section 0 is audio \"audio0\" where audio \"0\" was agreed"},
        {"the media changed", {{"audio", "0"}, {"audio", "1"}}, agreed,
         "m-section 1 is audio \"1\" where video \"1\" was agreed"},
        {"a section dropped", {{"audio", "0"}}, agreed, "1 m-sections where 2 were agreed"},
        {"a section added", {{"audio", "0"}, {"video", "1"}, {"audio", "2"}}, agreed,
         "3 m-sections where 2 were agreed"},
        {"a mid lost", {{"audio", ""}, {"video", "1"}}, agreed,
         "m-section 0 is audio \"\" where audio \"0\" was agreed"},
        {"first offer", agreed, {}, std::nullopt},
        {"first offer without a mid", {{"audio", "0"}, {"video", ""}}, {}, "m-section 1 has no mid"},
        {"first offer with a mid twice", {{"audio", "0"}, {"video", "0"}}, {}, "two m-sections share the mid \"0\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdp::whySectionsDiffer(c.remote, c.agreed), c.why) << c.name;
}

TEST(SdpText, RenamesMidsTheDtlsRoleAndTheOrigin)
{
    const std::string gst = "v=0\r\no=- 8001 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\na=group:BUNDLE audio0 video1\r\n"
                            "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=setup:actpass\r\na=mid:audio0\r\n"
                            "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=setup:actpass\r\na=mid:video1\r\n";
    // A mid is named both in its own section and in the BUNDLE group, and the two must change
    // together or the group would refer to sections that do not exist.
    std::string renamed = sdp::withMids(gst, {{"audio", "0"}, {"video", "1"}});
    EXPECT_EQ(sdp::mediaSections(renamed), (std::vector<sdp::MediaSection>{{"audio", "0"}, {"video", "1"}}));
    EXPECT_NE(renamed.find("a=group:BUNDLE 0 1\r\n"), std::string::npos) << renamed;
    // Names swapped round are each renamed once.
    std::string swapped = sdp::withMids(renamed, {{"audio", "1"}, {"video", "0"}});
    // Replacing one name after the other would fail here: "0 1" would become "1 1" and then "0 0".
    // The group has to end as "1 0".
    EXPECT_NE(swapped.find("a=group:BUNDLE 1 0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=setup:actpass\r\na=mid:1\r\n"),
              std::string::npos) << swapped;
    // Other sections than agreed: left as they are.
    EXPECT_EQ(sdp::withMids(gst, {{"audio", "0"}}), gst);
    // The count is right but the media are in the other order, and that too leaves the text
    // untouched.
    EXPECT_EQ(sdp::withMids(gst, {{"video", "0"}, {"audio", "1"}}), gst);

    EXPECT_EQ(sdp::dtlsSetup(gst), sdp::Setup::ActPass);
    std::string passive = sdp::withDtlsSetup(gst, sdp::Setup::Passive);
    EXPECT_EQ(sdp::dtlsSetup(passive), sdp::Setup::Passive);
    // Both sections offered actpass, so its absence shows that the role was replaced in each of
    // them, not just in the first.
    EXPECT_EQ(passive.find("actpass"), std::string::npos) << passive;
    // A setup line before the first m-line applies to the whole session and is found as well.
    EXPECT_EQ(sdp::dtlsSetup("v=0\r\na=setup:active\r\nm=audio 9 RTP/AVP 0\r\n"), sdp::Setup::Active);
    EXPECT_EQ(sdp::dtlsSetup(kOffer), sdp::Setup::None);

    // Only the session id and version change; the user name and the address part of the origin
    // line stay as they were.
    std::string ours = sdp::withOrigin(gst, "4242", 7);
    EXPECT_EQ(sdp::originOf(ours), (std::pair<std::string, std::string>{"4242", "7"}));
    EXPECT_NE(ours.find("\r\no=- 4242 7 IN IP4 0.0.0.0\r\ns=-\r\n"), std::string::npos) << ours;
    // A broken origin line is made whole.
    EXPECT_EQ(sdp::originOf(sdp::withOrigin("v=0\r\no=garbage\r\nm=audio 9 RTP/AVP 0\r\n", "1", 2)),
              (std::pair<std::string, std::string>{"1", "2"}));
}
