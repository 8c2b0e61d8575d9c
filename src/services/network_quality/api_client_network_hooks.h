#pragma once

// Ties every backend client to the network side: its request timings go to
// the network-quality monitor, and its back-off reads the internet checker's
// last verdict. Start-up calls installApiClientNetworkHooks() once.

#if __has_include("api/api_client_hooks.h")
#define TVY_HAS_API_CLIENT_HOOKS 1

namespace tvy {
void installApiClientNetworkHooks();
} // namespace tvy

#else
#define TVY_HAS_API_CLIENT_HOOKS 0
#endif
