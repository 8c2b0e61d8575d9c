// Parse + serialize of one typical INVITE with SDP: our parser side by side
// with GNU oSIP in the same run (items per second = messages per second).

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

static void BM_Telvoy_ParseSerialize(benchmark::State& state)
{
    std::string_view in(kInviteSample, sizeof kInviteSample - 1);
    std::string out;
    for (auto _ : state) {
        auto r = tvy::sip::parse(in);
        if (!r.ok()) {
            state.SkipWithError("parse failed");
            break;
        }
        out.clear();
        r.message->serializeTo(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_Telvoy_ParseSerialize);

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
