// Parse + serialize of one typical INVITE with SDP: our parser side by side
// with GNU oSIP in the same run (items per second = messages per second).
//
// oSIP's parse already turns Via, From, To, Contact, CSeq, Record-Route and
// the other headers it knows into fields, while ours only splits the message
// into header lines and the agent reads the values it needs later. So our
// rows count that later work too:
//   - AsTheAgentReads: the header values the agent reads from an incoming
//     INVITE, as often as it reads them (dispatch, the session, its route
//     and its timer);
//   - EveryKnownHeader: every header oSIP gives fields, each value once;
//   - SplitOnly: the split alone, which is not like for like.

#include "invite_sample.h"
#include "platform/sip/message.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef TELVOY_HAVE_OSIP
extern "C" {
#include <osipparser2/osip_parser.h>
}
#endif

namespace sip = tvy::sip;

namespace {

template <class T>
bool keep(const std::optional<T>& v)
{
    benchmark::DoNotOptimize(&v);
    return v.has_value();
}

std::optional<sip::Via> topVia(const sip::Message& m)
{
    const std::string value = m.headerOr("Via");
    auto vias = sip::splitList(value);
    return vias.empty() ? std::nullopt : sip::parseVia(vias.front());
}

// The reads of an incoming INVITE, step by step as the agent takes them.
bool readAsTheAgent(const sip::Message& m)
{
    bool ok = true;
    // Dispatch: the To tag (in or out of a dialog) and the top Via's branch
    // (a repeat, a CANCEL); out of a dialog the branch again.
    ok &= keep(sip::parseNameAddr(m.headerOr("To")));
    ok &= keep(topVia(m));
    ok &= keep(topVia(m));
    // Addressed to us: the request URI.
    ok &= keep(sip::parseUri(m.uri));
    // Require, when present, and the session timer: Supported, Session-Expires.
    if (const std::string* r = m.header("Require"))
        benchmark::DoNotOptimize(sip::splitList(*r));
    for (const auto& v : m.headerValues("Supported"))
        benchmark::DoNotOptimize(sip::splitList(v));
    if (const std::string* se = m.header("Session-Expires"))
        ok &= keep(sip::parseNameAddr("<sip:x@x>;v=" + *se));
    // The session: From, To, CSeq, the top Via, the route (first Contact,
    // the Record-Route entries) and the body's type.
    ok &= keep(sip::parseNameAddr(m.headerOr("From")));
    ok &= keep(sip::parseNameAddr(m.headerOr("To")));
    ok &= keep(sip::parseCSeq(m.headerOr("CSeq")));
    ok &= keep(topVia(m));
    if (const std::string* c = m.header("Contact")) {
        auto parts = sip::splitList(*c);
        ok &= !parts.empty() && keep(sip::parseNameAddr(parts.front()));
    }
    std::vector<std::string> route;
    for (const auto& v : m.headerValues("Record-Route"))
        for (auto part : sip::splitList(v))
            route.emplace_back(part);
    benchmark::DoNotOptimize(route.data());
    benchmark::DoNotOptimize(m.headerOr("Content-Type").find("application/sdp"));
    return ok;
}

// Each value of every header that oSIP parses into fields, once.
bool readEveryKnownHeader(const sip::Message& m)
{
    bool ok = keep(sip::parseUri(m.uri));
    for (const auto& h : m.headers) {
        const bool via = h.name == "Via";
        const bool nameAddr = h.name == "From" || h.name == "To" || h.name == "Contact" || h.name == "Route" ||
                              h.name == "Record-Route";
        if (via || nameAddr) {
            for (auto part : sip::splitList(h.value))
                ok &= via ? keep(sip::parseVia(part)) : keep(sip::parseNameAddr(part));
        } else if (h.name == "CSeq") {
            ok &= keep(sip::parseCSeq(h.value));
        } else if (h.name == "Allow" || h.name == "Accept") {
            benchmark::DoNotOptimize(sip::splitList(h.value));
        }
    }
    return ok;
}

template <bool (*Read)(const sip::Message&)>
void parseReadSerialize(benchmark::State& state)
{
    std::string_view in(kInviteSample, sizeof kInviteSample - 1);
    std::string out;
    for (auto _ : state) {
        auto r = sip::parse(in);
        if (!r.ok()) {
            state.SkipWithError("parse failed");
            break;
        }
        if constexpr (Read != nullptr) {
            if (!Read(*r.message)) {
                state.SkipWithError("a header did not parse");
                break;
            }
        }
        out.clear();
        r.message->serializeTo(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(in.size()));
}

} // namespace

static void BM_Telvoy_AsTheAgentReads(benchmark::State& state) { parseReadSerialize<&readAsTheAgent>(state); }
BENCHMARK(BM_Telvoy_AsTheAgentReads);

static void BM_Telvoy_EveryKnownHeader(benchmark::State& state) { parseReadSerialize<&readEveryKnownHeader>(state); }
BENCHMARK(BM_Telvoy_EveryKnownHeader);

static void BM_Telvoy_SplitOnly(benchmark::State& state) { parseReadSerialize<nullptr>(state); }
BENCHMARK(BM_Telvoy_SplitOnly);

#ifdef TELVOY_HAVE_OSIP
static void BM_oSIP_ParseSerialize(benchmark::State& state)
{
    static bool init = [] { return parser_init() == 0; }();
    (void)init;
    const std::size_t len = sizeof kInviteSample - 1;
    for (auto _ : state) {
        osip_message_t* msg = nullptr;
        osip_message_init(&msg);
        if (osip_message_parse(msg, kInviteSample, len) != 0) {
            osip_message_free(msg);
            state.SkipWithError("oSIP parse failed");
            break;
        }
        char* dest = nullptr;
        size_t destLen = 0;
        if (osip_message_to_str(msg, &dest, &destLen) != 0) {
            osip_message_free(msg);
            state.SkipWithError("oSIP serialize failed");
            break;
        }
        benchmark::DoNotOptimize(dest);
        osip_free(dest);
        osip_message_free(msg);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(len));
}
BENCHMARK(BM_oSIP_ParseSerialize);
#endif

BENCHMARK_MAIN();
