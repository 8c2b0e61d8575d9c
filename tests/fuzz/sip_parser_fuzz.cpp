// Fuzz entry for the SIP message parser: any input must be parsed or refused
// without a crash, and whatever is accepted must serialize to a form that
// parses back to the same text.

#include "platform/sip/message.h"
#include "platform/sip/sdp.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tvy::sip;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ParseResult r = parse(input);
    if (!r.ok())
        return 0;
    const Message& m = *r.message;
    for (const auto& h : m.headers) {
        for (auto part : splitList(h.value)) {
            (void)parseNameAddr(part);
            (void)parseVia(part);
            (void)parseUri(part);
        }
        (void)parseChallenge(h.value);
        (void)parseCSeq(h.value);
    }
    (void)sdp::direction(m.body);
    (void)sdp::withDirection(m.body, "sendonly");
    // Each line is read back under the same limit. The whole may be a little
    // larger than what was accepted (a Content-Length line of its own, ": "
    // after each name, the full name for a compact one: at most 16 more bytes
    // for "e", "Content-Encoding"), so it is read back with that much room.
    Limits roomy;
    roomy.maxMessageSize += 64 + 16 * roomy.maxHeaders;
    roomy.maxHeaders += 1;
    std::string once = m.serialize();
    ParseResult again = parse(once, roomy);
    if (!again.ok() || again.message->serialize() != once)
        std::abort();
    return 0;
}
